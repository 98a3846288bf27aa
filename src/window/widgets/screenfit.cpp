#include "screenfit.h"

#include "screenplace.h"
#include "x11frame.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace ScreenFit {

namespace {

const char* const kScrollName = "ScreenFitScroll";

QMargins FrameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry(), client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

} // namespace

QRect Area(const QScreen* screen) {
    if (!screen)
        return QRect(0, 0, 1 << 20, 1 << 20);
    // Qt rounds the logical size of a screen whose pixels it scales by a fraction (1024 by
    // 1.5 is 682.67, said as 683): a window up to that edge would run a pixel past it.
    const QRect area = screen->availableGeometry();
    const double ratio = screen->devicePixelRatio();
    const auto whole = [ratio](int logical) {
        return static_cast<int>(std::floor(std::floor(logical * ratio + 1e-9) / ratio + 1e-9));
    };
    return {area.topLeft(), QSize(whole(area.width()), whole(area.height()))};
}

QRect Area(const QWidget* window) {
    return Area(window->screen());
}

QMargins Frame(const QWidget* window) {
    if (const auto extents = X11FrameExtents(window))
        return *extents;
    if (window->windowHandle() && !window->windowHandle()->frameMargins().isNull())
        return window->windowHandle()->frameMargins();
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return owner && owner->isVisible() ? FrameOf(owner) : QMargins();
}

QScrollArea* ScrollAreaOf(const QWidget* window) {
    return window->findChild<QScrollArea*>(QLatin1String(kScrollName), Qt::FindDirectChildrenOnly);
}

QScrollArea* Scroll(QWidget* window) {
    if (QScrollArea* scroll = ScrollAreaOf(window))
        return scroll;
    // The content is made inside the same window first, so moving the controls into it keeps
    // their tab order (Qt keeps a window's focus chain when a widget stays in the window).
    auto* content = new QWidget(window);
    content->setObjectName(QStringLiteral("ScreenFitContent"));
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QLatin1String(kScrollName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    if (QLayout* layout = window->layout()) {
        // The layout, and the widgets it holds with it, go over to the content whole.
        content->setLayout(layout);
        scroll->setWidgetResizable(true);
        scroll->setWidget(content);
        auto* outer = new QVBoxLayout(window);
        outer->setContentsMargins(QMargins());
        outer->addWidget(scroll);
        // Now, so that the window may at once be made smaller than the content's least size.
        outer->activate();
    } else {
        // Children in their stacking order, each raised onto the ones moved before it; from a
        // copy of the list, which each move shortens.
        const QSize design = window->size();
        const QObjectList children = window->children();
        for (QObject* child : children) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || widget == content || widget == scroll || widget->isWindow())
                continue;
            const bool shown = widget->isVisibleTo(window);
            const QRect place = widget->geometry();
            widget->setParent(content);
            widget->setGeometry(place);
            widget->setVisible(shown);
        }
        content->setFixedSize(design);
        scroll->setWidget(content);
        scroll->setGeometry(window->rect());
    }
    if (window->isVisible())
        scroll->show();
    return scroll;
}

TFrameWatch::TFrameWatch(QWidget* window, std::function<void()> framed)
    : QObject(window), Window(window), Framed(std::move(framed)) {
    window->installEventFilter(this);
}

// The window manager's reparenting moves the window, and its activation follows; the
// checks after showing catch a frame set without either.
bool TFrameWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Window) {
        switch (event->type()) {
        case QEvent::Show:
            Shown.start();
            Corrected = false;
            for (int ms : {50, 200, 600, 1500})
                QTimer::singleShot(ms, this, &TFrameWatch::Check);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            QMetaObject::invokeMethod(this, &TFrameWatch::Check, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TFrameWatch::Check() {
    if (!Window->isVisible() || !Window->windowHandle())
        return;
    const QMargins frame = Frame(Window);
    if (frame != Known) {
        Known = frame;
        Framed();
    }
    // Qt moves a window by its frame's corner with the frame it knows, which for a window
    // framed after it was mapped is none, and window managers read such a move either way:
    // once it has settled after showing, the frame the X server has around the window is
    // moved onto the screen by as much as it is off, once. The user's own moves are left
    // alone.
    if (frame.isNull() || Corrected || !Shown.isValid() || Shown.elapsed() < kSettled)
        return;
    Corrected = true;
    const QRect seen =
        QRect(X11ClientPosition(Window).value_or(Window->geometry().topLeft()), Window->size())
            .marginsAdded(frame);
    const QPoint fitted = ScreenPlace::Fit(seen, Area(Window));
    if (fitted != seen.topLeft())
        Window->move(Window->pos() + (fitted - seen.topLeft()));
}

TOnShow::TOnShow(QWidget* window) : QObject(window), Window(window) {
    window->installEventFilter(this);
    new TFrameWatch(window, [this] {
        if (Placed)
            Fit();
    });
}

bool TOnShow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Window && event->type() == QEvent::Show && !event->spontaneous()) {
        // Placed by us until something else moved it; our own move counts as one for the
        // next show, as Qt keeps a window that was moved where it is.
        Placed = !Window->testAttribute(Qt::WA_Moved);
        Fit();
    }
    return QObject::eventFilter(watched, event);
}

void TOnShow::Fit() {
    const QRect area = Area(Window);
    const QMargins frame = Frame(Window);
    const QSize room = area.size().shrunkBy(frame);
    // What the window would take; once scrolled, what its content would.
    const QScrollArea* scroll = ScrollAreaOf(Window);
    QSize wanted =
        scroll ? scroll->widget()->sizeHint().expandedTo(scroll->widget()->minimumSizeHint())
               : Window->size().expandedTo(Window->minimumSizeHint());
    // Qt makes a new window at most two thirds of the screen's height, yet no smaller than its
    // least size, which gives wrapped texts fewer lines than they take: the window wants the
    // height its layout takes at its width.
    if (const QLayout* layout = Window->layout(); !scroll && layout && layout->hasHeightForWidth())
        wanted.setHeight(std::max(wanted.height(), layout->totalHeightForWidth(wanted.width())));
    const int bar = Window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Window);
    const QSize fitted = ScreenPlace::Scrolled(wanted, room, bar);
    if (fitted != wanted) {
        Scroll(Window);
        Window->resize(fitted);
    } else if (fitted != Window->size()) {
        Window->resize(fitted);
    }
    // Centred on its owner as Qt centres a dialog, but with the whole frame on the screen:
    // Qt's own placement leaves the frame's lower edge out of the count.
    if (Placed) {
        const QWidget* owner = Window->parentWidget() ? Window->parentWidget()->window() : nullptr;
        const QRect around = owner && owner->isVisible() ? owner->geometry() : area;
        const QPoint client(around.x() + around.width() / 2 - Window->width() / 2,
                            around.y() + around.height() / 2 - Window->height() / 2);
        const QRect outer(client - QPoint(frame.left(), frame.top()),
                          Window->size().grownBy(frame));
        Window->move(ScreenPlace::Fit(outer, area));
    }
}

} // namespace ScreenFit
