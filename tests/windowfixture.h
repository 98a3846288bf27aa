// What the window's test suites share: the main window made anew for each test on Qt's
// offscreen platform (or a bare X server), and the helpers that reach into it.
#pragma once

#include "Unit1.h"
#include "application.h"
#include "composer.h"
#include "edit.h"
#include "emojifont.h"
#include "endsignals.h"
#include "owncoloursdialog.h"
#include "preview.h"
#include "previewhtml.h"
#include "quietfonts.h"
#include "screenfit.h"
#include "screenplace.h"
#include "ui_Unit1.h"
#include "x11frame.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <limits>
#include <memory>

class TWindowFixture {
  protected:
    std::unique_ptr<TForm1> Form;
    Ui::TForm1* C = nullptr;

    QWidget* Control(const QString& name) { return Form->findChild<QWidget*>(name); }
    static QClipboard* Clipboard() { return QGuiApplication::clipboard(); }
    // Runs the event loop until it blocks once: the moment the program "goes idle".
    static void Idle() {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    static QString Expected(const QString& size, const QString& open, const QString& close,
                            const QString& message, TLineScheme scheme) {
        return QString::fromStdString(
            ComposeLineSeeded({.SizeText = size.toStdString(), .OpenTags = open.toStdString(), .CloseTags = close.toStdString(), .Message = message.toStdString(), .Scheme = scheme},
                              0));
    }
    // A control by name, the spinner's arrows as "UpDown1/up" and "UpDown1/down".
    QWidget* Reach(const QString& path) {
        if (path == "Form1")
            return Form.get();
        if (path.startsWith("UpDown1/"))
            for (QToolButton* arrow : C->UpDown1->findChildren<QToolButton*>())
                if (arrow->arrowType() == (path.endsWith("up") ? Qt::UpArrow : Qt::DownArrow))
                    return arrow;
        return Control(path);
    }
    static QAccessibleInterface* Accessible(QWidget* w) {
        return QAccessible::queryAccessibleInterface(w);
    }
    static QString WithoutColours(QString line) {
        return line.replace(QRegularExpression("#[0-9A-F]{6}"), "#XXXXXX");
    }
    // Paints every shown window and hands the pixels to the X server, which serves a later
    // request (a screenshot) only after them.
    static void PaintNow() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->repaint();
    }
    static QRect GlobalRect(const QWidget* w) { return {w->mapToGlobal(QPoint(0, 0)), w->size()}; }
    // The window with its frame where the X server has them (Qt 6.4 keeps a window manager's
    // frame as none when it comes after the window was mapped), elsewhere as Qt has them.
    static QRect SeenFrame(const QWidget* window) {
        if (const auto at = X11ClientPosition(window))
            return QRect(*at, window->size()).marginsAdded(ScreenFit::Frame(window));
        return window->frameGeometry();
    }
    // Whether a window manager frames the windows: then they are placed twice, the second
    // time once the frame is known; waits for that to be over.
    static void AwaitFrame(QWidget* window) {
        if (!X11FrameExtents(window) && qEnvironmentVariableIsEmpty("XVFB_WM"))
            return;
        QTRY_VERIFY_WITH_TIMEOUT(X11FrameExtents(window).has_value(), 10000);
        QTest::qWait(2000); // past ScreenFit's settling, and its one correction
    }
    // Every control of `window` can be seen: the window lies wholly in the screen's free
    // area, and each of its widgets lies inside it or, where the window scrolls, the scroll
    // area brings it into view as far as the view can hold it. Says what fails.
    static QString Unreachable(QWidget* window) {
        const QRect area = ScreenFit::Area(window);
        const QRect frame = SeenFrame(window);
        if (!area.contains(frame))
            return QString("%1 at %2 is not inside the free area %3")
                .arg(window->objectName())
                .arg(QDebug::toString(frame), QDebug::toString(area));
        QScrollArea* scroll = ScreenFit::ScrollAreaOf(window);
        const QRect client = GlobalRect(window);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window) || w->isWindow() ||
                (scroll && scroll->isAncestorOf(w) && !scroll->widget()->isAncestorOf(w)))
                continue;
            // A wrapped text given fewer lines' height than it takes is cut, whatever scrolls.
            if (const auto* label = qobject_cast<const QLabel*>(w);
                label && label->wordWrap() && label->height() < label->heightForWidth(label->width()))
                return QString("%1 (QLabel) is %2 px tall, its %3 px wide text takes %4")
                    .arg(w->objectName())
                    .arg(label->height())
                    .arg(label->width())
                    .arg(label->heightForWidth(label->width()));
            QRect seen = GlobalRect(w).intersected(client), whole = GlobalRect(w);
            if (scroll && scroll->widget()->isAncestorOf(w)) {
                const QRect inContent(w->mapTo(scroll->widget(), QPoint(0, 0)), w->size());
                const QSize view = scroll->viewport()->size();
                scroll->ensureVisible(inContent.center().x(), inContent.center().y(),
                                      std::min(w->width(), view.width()) / 2,
                                      std::min(w->height(), view.height()) / 2);
                whole = GlobalRect(w);
                seen = whole.intersected(GlobalRect(scroll->viewport()));
                if (seen.width() + 1 >= std::min(w->width(), view.width()) &&
                    seen.height() + 1 >= std::min(w->height(), view.height()))
                    continue;
            } else if (seen == whole) {
                continue;
            }
            return QString("%1 (%2) at %3 shows only %4")
                .arg(w->objectName(), w->metaObject()->className(), QDebug::toString(whole),
                     QDebug::toString(seen));
        }
        return QString();
    }

    // Before each test: the main window shown and active.
    void Start() {
        Form = std::make_unique<TForm1>();
        C = &Form->Controls();
        Form->show();
        // Under a bare X server (the Xvfb runs) no window manager activates it.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }
    void Stop() { Form.reset(); }
};
