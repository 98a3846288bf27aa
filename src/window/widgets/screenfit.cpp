#include "screenfit.h"

#include "screenplace.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace ScreenFit {

namespace {

const char* const kScrollName = "ScreenFitScroll";

QMargins FrameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry(), client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

} // namespace

QRect Area(const QWidget* window) {
    const QScreen* screen = window->screen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
}

QMargins Frame(const QWidget* window) {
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

TOnShow::TOnShow(QWidget* window) : QObject(window), Window(window) {
    window->installEventFilter(this);
}

bool TOnShow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Window && event->type() == QEvent::Show && !event->spontaneous()) {
        const QRect area = Area(Window);
        const QMargins frame = Frame(Window);
        const QSize room = area.size().shrunkBy(frame);
        // What the window would take; once scrolled, what its content would.
        const QScrollArea* scroll = ScrollAreaOf(Window);
        const QSize wanted =
            scroll ? scroll->widget()->sizeHint().expandedTo(scroll->widget()->minimumSizeHint())
                   : Window->size().expandedTo(Window->minimumSizeHint());
        const int bar = Window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Window);
        const QSize fitted = ScreenPlace::Scrolled(wanted, room, bar);
        if (fitted != wanted) {
            Scroll(Window);
            Window->resize(fitted);
        }
        // Centred on its owner as Qt centres a dialog, but with the whole frame on the screen:
        // Qt's own placement leaves the frame's lower edge out of the count.
        if (!Window->testAttribute(Qt::WA_Moved)) {
            const QWidget* owner =
                Window->parentWidget() ? Window->parentWidget()->window() : nullptr;
            const QRect around = owner && owner->isVisible() ? owner->geometry() : area;
            const QPoint client(around.x() + around.width() / 2 - Window->width() / 2,
                                around.y() + around.height() / 2 - Window->height() / 2);
            const QRect outer(client - QPoint(frame.left(), frame.top()),
                              Window->size().grownBy(frame));
            Window->move(ScreenPlace::Fit(outer, area));
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ScreenFit
