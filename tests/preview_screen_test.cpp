// The preview on a real X server (Xvfb): after Make in the pink scheme, the pixels on the
// screen show the light or dark background and glyphs in the line's own colours, and the
// main window keeps the keyboard; each emoji sequence is one picture. The screenshots are
// saved beside the test for a look.
#include "Unit1.h"
#include "application.h"
#include "linecolours.h"
#include "preview.h"
#include "ui_Unit1.h"
#include "ui_preview.h"

#include <QDir>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QtTest>

#include <memory>

class TPreviewScreenTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<TForm1> Form;

    // Whether `pixel` lies between the background and `ink`, as antialiased ink does.
    static bool Blends(QColor pixel, QColor background, QColor ink) {
        constexpr int kTolerance = 6;
        const int p[3] = {pixel.red(), pixel.green(), pixel.blue()};
        const int b[3] = {background.red(), background.green(), background.blue()};
        const int k[3] = {ink.red(), ink.green(), ink.blue()};
        // The share of ink, from the channel that moves most.
        int widest = 0;
        for (int c = 1; c < 3; ++c)
            if (std::abs(k[c] - b[c]) > std::abs(k[widest] - b[widest]))
                widest = c;
        const double t = double(p[widest] - b[widest]) / (k[widest] - b[widest]);
        if (t < -0.05 || t > 1.05)
            return false;
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[c] - (b[c] + t * (k[c] - b[c]))) > kTolerance)
                return false;
        return true;
    }

  private slots:
    void init() {
        Form = std::make_unique<TForm1>();
        Form->show();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }
    void cleanup() { Form.reset(); }

    void pinkOnTheScreen_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void pinkOnTheScreen() {
        QFETCH(bool, dark);
        auto& c = Form->Controls();
        c.RadioButton3->setChecked(true);
        c.Edit4->setText("7");
        c.Edit3->setText("ЖЖЖ Шпалера МММ Розовый ЩЩЩ!");
        c.Edit3->setFocus();
        QTest::keyClick(c.Edit3, Qt::Key_F3);
        TPreview* preview = Form->Preview();
        QVERIFY(preview);
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        preview->Controls().DarkBackground->setChecked(dark);
        QTest::mouseClick(c.Button1, Qt::LeftButton);
        QTest::qWait(500);

        // The X server's focus stayed in the main window's field.
        QCOMPARE(QApplication::activeWindow(), Form.get());
        QCOMPARE(QApplication::focusWidget(), c.Edit3);

        QWidget* view = preview->Controls().View->viewport();
        const QPoint at = view->mapTo(preview, QPoint(0, 0));
        const QImage shot =
            preview->screen()
                ->grabWindow(preview->winId(), at.x(), at.y(), view->width(), view->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        const QString file =
            QDir(QCoreApplication::applicationDirPath())
                .filePath(dark ? "preview-pink-dark.png" : "preview-pink-light.png");
        QVERIFY(shot.save(file));
        QVERIFY(preview->screen()
                    ->grabWindow(preview->winId())
                    .save(QString(file).replace("preview-", "preview-window-")));

        const QColor base = dark ? TPreview::kDarkBase : TPreview::kLightBase;
        QCOMPARE(shot.pixelColor(shot.width() - 3, shot.height() - 3), base);
        QSet<QString> waveSet;
        for (const QString& colour : ColoursOfLine(c.Memo1->Text().chopped(2)).Colours)
            waveSet.insert(colour);
        QVERIFY(waveSet.size() >= 6);
        QSet<QString> seenExactly;
        int ink = 0, unexplained = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                if (pixel == base)
                    continue;
                ++ink;
                const QString name = pixel.name().toUpper();
                if (waveSet.contains(name))
                    seenExactly.insert(name);
                bool explained = false;
                for (const QString& colour : waveSet)
                    explained |= Blends(pixel, base, QColor(colour));
                unexplained += !explained;
            }
        QVERIFY2(ink > 500, qPrintable(QString::number(ink)));
        // Solid strokes show the wave's colours exactly; every edge blends one of them
        // into the background (a few pixels where two glyphs touch may blend two).
        QVERIFY2(seenExactly.size() >= waveSet.size() / 2,
                 qPrintable(QString("%1 of %2").arg(seenExactly.size()).arg(waveSet.size())));
        QVERIFY2(unexplained * 50 <= ink,
                 qPrintable(QString("%1 of %2 ink pixels in no colour of the line, see %3")
                                .arg(unexplained)
                                .arg(ink)
                                .arg(file)));
    }

    // Each emoji sequence is drawn as one picture, as wide as a browser's one glyph (1.25 em
    // of Noto Color Emoji), in many colours: not a picture followed by its parts.
    void emojiOnTheScreen_data() {
        QTest::addColumn<QString>("sequence");
        QTest::newRow("shrug, skin tone, female sign") << "🤷🏻‍♀️";
        QTest::newRow("rainbow flag") << "🏳️‍🌈";
        QTest::newRow("kiss, four people") << "👩‍❤️‍💋‍👨";
    }
    void emojiOnTheScreen() {
        QFETCH(QString, sequence);
        auto& c = Form->Controls();
        c.Memo1->setPlainText("<font size=7>" + sequence + "</font>");
        c.Memo1->setFocus();
        QTest::keyClick(c.Memo1, Qt::Key_F3);
        TPreview* preview = Form->Preview();
        QVERIFY(preview);
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        QTest::qWait(500);
        QWidget* view = preview->Controls().View->viewport();
        const QPoint at = view->mapTo(preview, QPoint(0, 0));
        const QImage shot =
            preview->screen()
                ->grabWindow(preview->winId(), at.x(), at.y(), view->width(), view->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        QString name = QString("preview-emoji-%1.png").arg(QTest::currentDataTag());
        name.replace(QRegularExpression("[^a-z.]+"), "-");
        const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        QVERIFY(shot.save(file));
        const QColor base = TPreview::kLightBase;
        QRect ink;
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) != base) {
                    ink |= QRect(x, y, 1, 1);
                    colours.insert(shot.pixel(x, y) & 0xF0F0F0);
                }
        constexpr int kEm = 48; // <font size=7>
        QVERIFY2(ink.height() >= kEm / 2, qPrintable(file));
        QVERIFY2(ink.width() <= kEm * 5 / 4,
                 qPrintable(QString("%1 px wide, see %2").arg(ink.width()).arg(file)));
        QVERIFY2(colours.size() >= 8, qPrintable(file));
    }
};

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TPreviewScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "preview_screen_test.moc"
