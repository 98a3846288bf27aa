// Where the window, the preview and the own colours' dialog go on the screen, and every
// control within reach on a screen too small for the form.
#include "windowfixture.h"

class TScreenTest : public QObject, protected TWindowFixture {
    Q_OBJECT

  private slots:
    void init() { Start(); }
    void cleanup() { Stop(); }

    // A large desktop font scales the form and its design place; on a small screen the
    // window moves as little as needed to be wholly on the free area, and the preview opens
    // where the main window does not hide it. The geometry cases are logical pixels.
    // clang-format off
    void screenPlace_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("fitted");
        QTest::newRow("fits: design place kept")     << QRect(195, 117, 523, 204) << QRect(0, 0, 1366, 768) << QPoint(195, 117);
        QTest::newRow("192 dpi on 1366x768")         << QRect(195, 117, 523, 204) << QRect(0, 0, 683, 384)  << QPoint(160, 117);
        QTest::newRow("192 dpi, a panel at the top") << QRect(195, 117, 523, 230) << QRect(0, 20, 683, 344) << QPoint(160, 117);
        QTest::newRow("288 dpi: wider than screen")  << QRect(195, 117, 523, 204) << QRect(0, 0, 455, 256)  << QPoint(0, 52);
        QTest::newRow("off the left and top")        << QRect(-50, -10, 100, 100) << QRect(0, 0, 683, 384)  << QPoint(0, 0);
        QTest::newRow("second screen to the right")  << QRect(1300, 117, 523, 204) << QRect(1366, 0, 1920, 1080) << QPoint(1366, 117);
    }
    // clang-format on
    void screenPlace() {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QPoint, fitted);
        QCOMPARE(ScreenPlace::Fit(frame, area), fitted);
    }

    // clang-format off
    void previewPlace_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QPoint>("place");
        const QMargins titleBar(0, 32, 0, 0), none;
        QTest::newRow("below")                   << QRect(195, 117, 523, 204) << QRect(0, 0, 1366, 768) << titleBar << QPoint(195, 329);
        QTest::newRow("above")                   << QRect(195, 500, 523, 204) << QRect(0, 0, 1366, 768) << titleBar << QPoint(195, 220);
        QTest::newRow("beside, to the right")    << QRect(100, 200, 523, 204) << QRect(0, 0, 1200, 500) << titleBar << QPoint(631, 200);
        QTest::newRow("beside, to the left")     << QRect(600, 200, 523, 204) << QRect(0, 0, 1123, 500) << titleBar << QPoint(132, 200);
        // 192 dpi on 1366x768: no room anywhere; the corner that covers the least of the owner.
        QTest::newRow("no room: least covered")  << QRect(160, 117, 523, 204) << QRect(0, 0, 683, 384) << none << QPoint(0, 0);
    }
    // clang-format on
    // A preview that cannot shrink and has nothing to keep clear: the first side with room.
    void previewPlace() {
        QFETCH(QRect, owner);
        QFETCH(QRect, area);
        QFETCH(QMargins, frame);
        QFETCH(QPoint, place);
        const QSize size(460, 240);
        const QRect got = ScreenPlace::Beside({size, size, {}, frame, 8}, owner, {}, area);
        QCOMPARE(got.topLeft(), place);
        QCOMPARE(got.size(), size.grownBy(frame));
        QVERIFY(area.contains(got));
    }

    // The whole way, on this run's screen (a large desktop font in the second run).
    void windowAndPreviewOnTheScreen() {
        const QRect area = Form->screen()->availableGeometry();
        const QRect design(QPoint(195, 117), Form->frameGeometry().size());
        QCOMPARE(Form->pos(), ScreenPlace::Fit(design, area));
        if (area.contains(design))
            QCOMPARE(Form->pos(), QPoint(195, 117));
        QVERIFY(area.contains(Form->frameGeometry()) || Form->width() > area.width() ||
                Form->height() > area.height());
        Form->ShowPreview();
        QVERIFY(QTest::qWaitForWindowExposed(Form->Preview()));
        const QRect preview = Form->Preview()->frameGeometry();
        qInfo() << "free area" << area << "window" << Form->frameGeometry() << "preview" << preview
                << "scale" << Form->devicePixelRatioF();
        QVERIFY(area.contains(preview) || preview.width() > area.width());
        const QScrollArea* scroll = ScreenFit::ScrollAreaOf(Form.get());
        const QRect view = scroll ? GlobalRect(scroll->viewport()) : GlobalRect(Form.get());
        QVERIFY(!preview.intersects((GlobalRect(C->Edit3) | GlobalRect(C->Button1)) & view));
        QVERIFY(!preview.intersects(GlobalRect(C->StatusBar1) & view));
        if (area.height() >= Form->frameGeometry().height() + TPreview::kLeastScrolled.height() + 8)
            QVERIFY(!Form->frameGeometry().intersects(preview));
    }

    // The size of the window on a screen too small for the form: the content's own size
    // where it fits, else the free room, with space for the scroll bars it then needs.
    // clang-format off
    void scrolledSize_data() {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<QSize>("size");
        QTest::newRow("fits: unchanged")             << QSize(523, 204) << QSize(1364, 766) << QSize(523, 204);
        QTest::newRow("fits exactly")                << QSize(523, 204) << QSize(523, 204)  << QSize(523, 204);
        QTest::newRow("too wide: room for the bar")  << QSize(523, 204) << QSize(453, 254)  << QSize(453, 218);
        QTest::newRow("too wide and then too tall")  << QSize(523, 204) << QSize(339, 198)  << QSize(339, 198);
        QTest::newRow("too tall only")               << QSize(400, 300) << QSize(500, 250)  << QSize(414, 250);
        QTest::newRow("too tall, bar makes it wide") << QSize(490, 300) << QSize(500, 250)  << QSize(500, 250);
    }
    // clang-format on
    void scrolledSize() {
        QFETCH(QSize, content);
        QFETCH(QSize, room);
        QFETCH(QSize, size);
        QCOMPARE(ScreenPlace::Scrolled(content, room, 14), size);
    }

    // The preview beside a window that leaves no room for its preferred size: made smaller to
    // take a side of its own where one has room for its least size; else over the owner but
    // off the message and Make and the status bar, down to the least size it can do with by
    // scrolling, then smaller still, covering the least of the owner; covering them only
    // where the screen has no free place at all. The owner and the controls to keep clear
    // are the form's at 144, 192 and 288 dpi (no frames).
    // clang-format off
    void previewPlaceOnASmallScreen_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("least");
        QTest::addColumn<QSize>("leastScrolled");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<bool>("clearOfOwner");
        const QSize none;
        QTest::newRow("144 dpi, 1366x768: smaller, below") << QRect(195, 117, 523, 204) << QRect(0, 0, 911, 512) << QSize(300, 150) << none            << QRect(195, 329, 460, 183) << true;
        QTest::newRow("192 dpi, 1366x768: smaller, above") << QRect(160, 117, 523, 204) << QRect(0, 0, 683, 384) << QSize(300, 50)  << none            << QRect(160, 0, 460, 109)   << true;
        QTest::newRow("192 dpi: above, below a panel")     << QRect(160, 141, 523, 204) << QRect(0, 24, 683, 360) << QSize(300, 50) << none            << QRect(160, 24, 460, 109)  << true;
        QTest::newRow("too large: the largest free place") << QRect(160, 117, 523, 204) << QRect(0, 0, 683, 384) << QSize(300, 200) << QSize(320, 200) << QRect(0, 0, 460, 117)    << true;
        QTest::newRow("beside the message, over the line") << QRect(0, 38, 1366, 700)   << QRect(0, 0, 1366, 768) << QSize(300, 200) << QSize(320, 200) << QRect(521, 0, 460, 240)  << false;
        QTest::newRow("288 dpi, 1366x768: between, scrolling") << QRect(0, 38, 455, 218) << QRect(0, 0, 455, 256) << QSize(300, 180) << QSize(240, 120) << QRect(0, 107, 455, 121) << false;
    }
    // clang-format on
    void previewPlaceOnASmallScreen() {
        QFETCH(QRect, owner);
        QFETCH(QRect, area);
        QFETCH(QSize, least);
        QFETCH(QSize, leastScrolled);
        QFETCH(QRect, place);
        QFETCH(bool, clearOfOwner);
        // Edit3 with Button1, and the status bar, at their places in the form.
        const QRect field = QRect(owner.topLeft() + QPoint(8, 8), QSize(505, 24)) |
                            QRect(owner.topLeft() + QPoint(400, 36), QSize(57, 25));
        const QRect status(owner.left(), owner.bottom() - 19, owner.width(), 20);
        const QRect got = ScreenPlace::Beside(
            {QSize(460, 240), least, leastScrolled, QMargins(), 8}, owner, {field, status}, area);
        QCOMPARE(got, place);
        QVERIFY(area.contains(got));
        QCOMPARE(!got.intersects(owner), clearOfOwner);
        QVERIFY(!got.intersects(field));
        QVERIFY(!got.intersects(status));
    }

    // Where nothing of the screen is free of what to keep clear, the least of it is covered;
    // kept off the other controls only where that costs nothing of what must stay in sight.
    void previewPlaceKeepsTheOthersWhereItCan() {
        const QRect owner(0, 0, 1000, 700), area(0, 0, 1000, 700);
        const QRect field(8, 8, 900, 30), status(0, 680, 1000, 20), others(8, 40, 900, 300);
        const ScreenPlace::TBeside preview{QSize(460, 240), QSize(300, 200), QSize(320, 200),
                                           QMargins(), 8};
        QRect got = ScreenPlace::Beside(preview, owner, {field, status}, area, {others});
        QCOMPARE(got, QRect(0, 348, 460, 240));
        // No room below the others: they are covered, never the field or the status bar.
        got = ScreenPlace::Beside(preview, owner, {field, status},
                                  area, {others.adjusted(0, 0, 0, 200)});
        QCOMPARE(got, QRect(0, 46, 460, 240));
        // Nothing free at all: the least of the field is covered.
        got = ScreenPlace::Beside(preview, owner, {QRect(0, 0, 1000, 700)}, area);
        QVERIFY(area.contains(got));
    }

    // On this run's screen, every control of the main window, the preview and the own
    // colours' dialog can be reached; the form keeps its size where it fits, and the preview
    // keeps off the main window, or at least off the message and Make, where the screen
    // has room. everyControlReachable runs this on each screen; under Xvfb it also leaves
    // screenshots beside the test.
    void everyControlReachableHere() {
        AwaitFrame(Form.get());
        const QRect area = ScreenFit::Area(Form.get());
        const QSize design(523, 204);
        const QMargins frame = ScreenFit::Frame(Form.get());
        QScrollArea* scroll = ScreenFit::ScrollAreaOf(Form.get());
        if (area.contains(QRect(SeenFrame(Form.get()).topLeft(), design.grownBy(frame)))) {
            QCOMPARE(Form->size(), design);
            QCOMPARE(Form->minimumSize(), Form->maximumSize());
            QVERIFY(!scroll);
        } else {
            QVERIFY(scroll);
            QCOMPARE(scroll->widget()->size(), design);
            // Every control went into the scroll area.
            for (const QWidget* w : Form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                QVERIFY2(w == scroll || w->isWindow(), qPrintable(w->objectName()));
            QCOMPARE(Form->minimumSize(), Form->maximumSize());
        }
        QString why = Unreachable(Form.get());
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // Tab still walks the form's controls in their order, scrolling each into view.
        C->Edit3->setFocus();
        for (const char* next : {"Edit1", "Edit2", "RadioButton1", "Button1"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(next));
        }
        if (scroll)
            QVERIFY(GlobalRect(scroll->viewport()).intersects(GlobalRect(C->Button1)));
        const QString dpi = qEnvironmentVariable("QT_FONT_DPI", "96");
        const QString shots = QGuiApplication::platformName() == "xcb"
                                  ? QDir(QCoreApplication::applicationDirPath())
                                        .filePath(QString("screen-fit-%1%2dpi-")
                                                      .arg(qEnvironmentVariableIsEmpty("XVFB_WM")
                                                               ? QString()
                                                               : qEnvironmentVariable("XVFB_SCREEN")
                                                                     .section('x', 0, 1) +
                                                                     "-openbox-",
                                                           dpi))
                                  : QString();
        if (!shots.isEmpty()) {
            PaintNow();
            QVERIFY(Form->screen()->grabWindow(0).save(shots + "1-window.png"));
        }

        Form->ShowPreview();
        TPreview* preview = Form->Preview();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        AwaitFrame(preview);
        why = Unreachable(preview);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        const QRect owner = SeenFrame(Form.get());
        // Where the message with Make, and the status bar, are seen: within the scroll area's
        // view where the window scrolls.
        const QRect view = scroll ? GlobalRect(scroll->viewport()) : GlobalRect(Form.get());
        const QRect field = (GlobalRect(C->Edit3) | GlobalRect(C->Button1)) & view;
        const QRect status = GlobalRect(C->StatusBar1) & view;
        const QRect placed = SeenFrame(preview);
        // The least size it takes whole, and the least it takes by scrolling.
        const QScrollArea* previewScroll = ScreenFit::ScrollAreaOf(preview);
        const QSize least = (previewScroll ? previewScroll->widget()->minimumSizeHint()
                                           : preview->minimumSizeHint())
                                .grownBy(frame);
        const QSize leastScrolled = TPreview::kLeastScrolled.grownBy(frame);
        const auto roomBeside = [&](const QRect& r, const QSize& size) {
            return area.bottom() - r.bottom() - 8 >= size.height() ||
                   r.top() - area.top() - 8 >= size.height() ||
                   area.right() - r.right() - 8 >= size.width() ||
                   r.left() - area.left() - 8 >= size.width();
        };
        if (roomBeside(owner, least)) {
            QVERIFY2(!placed.intersects(owner), qPrintable(QDebug::toString(placed)));
            QVERIFY(!previewScroll);
        }
        // Never over the message, Make or the status bar on these screens, each of which has
        // some room free of them; no smaller than 320x200 where that fits beside the window
        // or between the message and the status bar.
        QVERIFY2(!placed.intersects(field), qPrintable(QDebug::toString(placed)));
        QVERIFY2(!placed.intersects(status), qPrintable(QDebug::toString(placed)));
        if (roomBeside(owner, leastScrolled) ||
            (status.isEmpty() ? view.bottom() : status.top()) - field.bottom() - 17 >=
                leastScrolled.height())
            QVERIFY2(placed.width() >= leastScrolled.width() &&
                         placed.height() >= leastScrolled.height(),
                     qPrintable(QDebug::toString(placed)));
        if (!shots.isEmpty()) {
            PaintNow();
            QVERIFY(Form->screen()->grabWindow(0).save(shots + "2-window-and-preview.png"));
        }

        TOwnColoursDialog dialog(TChatSettings{}, Form.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        AwaitFrame(&dialog);
        why = Unreachable(&dialog);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        if (!shots.isEmpty()) {
            PaintNow();
            QVERIFY(Form->screen()->grabWindow(0).save(shots + "3-own-colours.png"));
        }
        qInfo().noquote() << QString("figures: %1 dpi, free area %2 (logical), window %3%4, "
                                     "preview %5%6, own colours %7%8")
                                 .arg(dpi, QDebug::toString(area), QDebug::toString(owner),
                                      scroll ? " scrolling" : "", QDebug::toString(placed),
                                      previewScroll ? " scrolling" : "",
                                      QDebug::toString(dialog.frameGeometry()),
                                      ScreenFit::ScrollAreaOf(&dialog) ? " scrolling" : "");
    }

    // everyControlReachableHere on the offscreen platform's screen of each size, under each
    // desktop font, each in a process of its own (Qt reads both once, at start).
    void everyControlReachable_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("dpi");
        for (const QSize screen : {QSize(1024, 600), QSize(1366, 768), QSize(1920, 1080)})
            for (const int dpi : {96, 144, 192, 288})
                QTest::addRow("%dx%d at %d dpi", screen.width(), screen.height(), dpi)
                    << screen << dpi;
    }
    void everyControlReachable() {
        QFETCH(QSize, screen);
        QFETCH(int, dpi);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile config(dir.filePath("screen.json"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QString(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1,
                                 "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96,
                                 "dpr": 1}]})")
                         .arg(screen.width())
                         .arg(screen.height())
                         .toUtf8());
        config.close();
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName());
        environment.insert("QT_FONT_DPI", QString::number(dpi));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {"everyControlReachableHere"});
        QVERIFY(run.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        for (const QString& line : output.split('\n'))
            if (line.contains("figures:"))
                qInfo().noquote() << line.mid(line.indexOf("figures:"));
        QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                 qPrintable(output));
        QVERIFY2(output.contains("figures:"), qPrintable(output));
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "screen_test.moc"
