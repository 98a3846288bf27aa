// The line's markup in the window, on Qt's offscreen platform: chosen in the dialog behind
// "…", kept in the settings file, followed by the tag fields and the size, named beside the
// status bar, and Make's line in it, the codes IRC and terminals act on shown as pictures in
// the box while the clipboard gets them.
#include "windowfixture.h"

#include "chatsettings.h"
#include "ui_preview.h"
#include "windowwords.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryFile>

#include <cstdio>
#include <functional>
#include <iterator>

#include <unistd.h>

namespace {

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The markup's description in the window's words.
QString Description(TMarkup markup) {
    return WindowWords::MarkupDescription(markup);
}

// What the box shows of a line: each code that prints nothing (a C0 control but tab and the
// line breaks, and DEL) as its control picture.
QString Pictured(QString line) {
    for (QChar& c : line)
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() == 0x7F)
            c = QChar(c.unicode() == 0x7F ? char16_t(0x2421) : char16_t(0x2400 + c.unicode()));
    return line;
}

} // namespace

class TMarkupWindowTest : public QObject, protected TWindowFixture {
    Q_OBJECT

  private:
    static void WriteSettings(const QByteArray& text) {
        QDir().mkpath(QFileInfo(TChatSettings::Path()).path());
        QFile file(TChatSettings::Path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    static QByteArray ReadSettings() {
        QFile file(TChatSettings::Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Answers the next modal dialog of the kind, once it is up, with `act`.
    template <class Dialog> static void Answer(std::function<void(Dialog*)> act) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, act] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                act(dialog);
            }
        });
        poll->start(20);
    }
    // Picks `markup` in the dialog's choice, and types `element` when there is one.
    static void Pick(TOwnColoursDialog* dialog, TMarkup markup, const QString& element = {}) {
        auto* box = dialog->findChild<QComboBox*>("Markup");
        box->setCurrentIndex(box->findText(Description(markup)));
        if (!element.isNull())
            dialog->findChild<QLineEdit*>("Element")->setText(element);
    }
    // Chooses the markup in the dialog behind "…" and keeps it with OK.
    void Choose(TMarkup markup, const QString& element = {}) {
        bool kept = false;
        Answer<TOwnColoursDialog>([&](TOwnColoursDialog* d) {
            Pick(d, markup, element);
            d->accept();
            kept = d->result() == QDialog::Accepted;
        });
        QVERIFY(Form->EditOwnColours());
        QVERIFY(kept);
    }
    // What `run` writes on standard error.
    static QByteArray StderrOf(const std::function<void()>& run) {
        QTemporaryFile file;
        if (!file.open())
            return "cannot capture standard error";
        std::fflush(stderr);
        const int saved = dup(2);
        dup2(file.handle(), 2);
        run();
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        file.seek(0);
        return file.readAll();
    }
    // The text of the error box Make shows, if one comes; the box is closed.
    QString MakeSays() {
        QString said;
        QTimer poll; // runs only while Make's box holds the click
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                said = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        poll.start(20);
        QTest::mouseClick(C->Button1, Qt::LeftButton);
        return said;
    }

    // Each markup, with its own documented bold as the tag fields show it, and words of the
    // note the dialog shows for it, if any.
    struct TRow {
        const char* Name;
        const char* Open; // the tag fields, as shown
        const char* Close;
        bool Size;
        const char* Note;
    };
    // clang-format off
    static constexpr TRow kRows[] = {
        {"html",        "<b>",    "</b>",    true,  ""},
        {"css",         "<b>",    "</b>",    true,  ""},
        {"bbcode",      "[b]",    "[/b]",    true,  ""},
        {"minimessage", "<b>",    "</b>",    false, ""},
        {"ampersand",   "&l",     "&r",      false, "Набранный «§» показан как «⸹»: игра принимает «§» со следующим знаком за код."},
        {"spigot",      "&l",     "&r",      false, "Набранный «§» показан как «⸹»: игра принимает «§» со следующим знаком за код."},
        {"section",     "§l",     "§r",      false, "Для файлов плагинов и MOTD: «§», набранный в чате игры, отключает игрока от сервера. "
                                                    "Набранный «§» показан как «⸹»: игра принимает «§» со следующим знаком за код."},
        {"irc",         "\\x02",  "\\x02",   false, ""},
        {"irc99",       "\\x02",  "\\x02",   false, "многие клиенты IRC показывают иначе"},
        {"ansi",        "\\e[1m", "\\e[22m", false, ""},
        {"ansi256",     "\\e[1m", "\\e[22m", false, ""},
        {"json",        "<b>",    "</b>",    false, ""},
        {"template",    "",       "",        false, ""},
    };
    // clang-format on

  private slots:
    void init() {
        QFile::remove(TChatSettings::Path());
        Start();
    }
    void cleanup() {
        Stop();
        QFile::remove(TChatSettings::Path());
    }

    // Each markup chosen in the dialog: saved by its name, named beside the status bar, the
    // tag fields at its bold in its own notation, the size open only where it has one, and
    // Make's line in it. The defaults are the markups' own documented bold.
    void choosingEachMarkup_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("size");
        QTest::addColumn<QString>("note");
        for (const TRow& row : kRows)
            QTest::newRow(row.Name) << row.Name << row.Open << row.Close << row.Size << row.Note;
    }
    void choosingEachMarkup() {
        QFETCH(QString, name);
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(bool, size);
        QFETCH(QString, note);
        const TMarkup markup = *FindMarkup(name.toStdString());
        const QString element = markup == TMarkup::Template ? "[c=#{hex}]{c}[/c]" : QString();
        bool elementOpen = false;
        QString noted;
        Answer<TOwnColoursDialog>([&](TOwnColoursDialog* d) {
            Pick(d, markup, element);
            elementOpen = d->findChild<QLineEdit*>("Element")->isEnabled();
            auto* label = d->findChild<QLabel*>("MarkupNote");
            noted = label->isVisibleTo(d) ? label->text() : QString();
            d->accept();
        });
        QVERIFY(Form->EditOwnColours());
        QCOMPARE(elementOpen, markup == TMarkup::Template);
        QVERIFY2(note.isEmpty() ? noted.isEmpty() : noted.contains(note), qPrintable(noted));
        QCOMPARE(TChatSettings::Load().Markup, markup);
        QCOMPARE(ReadSettings().contains("Format=" + name.toUtf8() + "\n"),
                 markup != TMarkup::Html);

        const QString named = "Разметка: " + Description(markup);
        QVERIFY(C->MarkupPanel->isVisible());
        QVERIFY2(named.endsWith(C->MarkupPanel->text()) ||
                     C->MarkupPanel->text() == WindowWords::MarkupName(markup),
                 qPrintable(C->MarkupPanel->text()));
        QCOMPARE(Accessible(C->MarkupPanel)->text(QAccessible::Name), named);
        QCOMPARE(C->Edit1->text(), open);
        QCOMPARE(C->Edit2->text(), close);
        for (QWidget* w : {(QWidget*)C->Label5, (QWidget*)C->Edit4, (QWidget*)C->UpDown1})
            QCOMPARE(w->isEnabled(), size);

        const std::string bytes[] = {*ReadEscapes(open.toStdString()),
                                     *ReadEscapes(close.toStdString())};
        C->Edit3->setText("Hi, [b]<3 & §!");
        QTest::mouseClick(C->Button1, Qt::LeftButton);
        const QString line = QString::fromStdString(ComposeLineSeeded(
            {.OpenTags = MarkupInfo(markup).EscapedTags ? bytes[0] : open.toStdString(),
             .CloseTags = MarkupInfo(markup).EscapedTags ? bytes[1] : close.toStdString(),
             .Message = "Hi, [b]<3 & §!",
             .Markup = markup,
             .Element = element.toStdString()},
            0));
        QCOMPARE(C->Memo1->Text(), line + "\r\n");
        QCOMPARE(Clipboard()->text(), line + "\r\n");
    }

    // The rows above are every markup of the one table.
    void choosingEachMarkupCoversTheTable() {
        QStringList table, rows;
        for (const TMarkupInfo& info : kMarkups)
            table << FromView(info.Name);
        for (const TRow& row : kRows)
            rows << row.Name;
        QCOMPARE(rows, table);
    }

    // When the markup changes, a tag field still holding the old markup's default (as its
    // bytes, however written) takes the new one's; a user's own tags stay as typed. Each step
    // chooses a markup, or types into a tag field ("Edit1=<i>").
    // clang-format off
    void tagFieldsFollowTheMarkup_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::newRow("defaults follow")                       << QStringList{"irc", "bbcode"}                << "[b]"    << "[/b]";
        QTest::newRow("into escapes")                          << QStringList{"ansi"}                         << "\\e[1m" << "\\e[22m";
        QTest::newRow("out of escapes into JSON's tags")       << QStringList{"ansi", "json"}                 << "<b>"    << "</b>";
        QTest::newRow("out of JSON's tags")                    << QStringList{"json", "spigot"}               << "&l"     << "&r";
        QTest::newRow("own opening tag stays")                 << QStringList{"Edit1=<i>", "bbcode"}          << "<i>"    << "[/b]";
        QTest::newRow("own escaped tag stays")                 << QStringList{"irc", "Edit2=\\x1D", "ansi"}   << "\\e[1m" << "\\x1D";
        QTest::newRow("the default written otherwise follows") << QStringList{"irc", "Edit1=\\x2", "ansi256"} << "\\e[1m" << "\\e[22m";
        QTest::newRow("a bad escape is the user's own")        << QStringList{"irc", "Edit1=\\q", "ansi"}     << "\\q"    << "\\e[22m";
        QTest::newRow("emptied, then the template's default")  << QStringList{"Edit1=", "template", "bbcode"} << "[b]"    << "[/b]";
        QTest::newRow("a default the same as the old one")     << QStringList{"css", "Edit2=</i>", "html"}    << "<b>"    << "</i>";
    }
    // clang-format on
    void tagFieldsFollowTheMarkup() {
        QFETCH(QStringList, steps);
        QFETCH(QString, open);
        QFETCH(QString, close);
        for (const QString& step : steps) {
            if (step.startsWith("Edit")) {
                (step.startsWith("Edit1") ? C->Edit1 : C->Edit2)->setText(step.mid(6));
                continue;
            }
            const TMarkup markup = *FindMarkup(step.toStdString());
            Choose(markup, markup == TMarkup::Template ? "{c}" : QString());
        }
        QCOMPARE(C->Edit1->text(), open);
        QCOMPARE(C->Edit2->text(), close);
    }

    // The template's element: its errors said under the field in the window's words (and to
    // a screen reader), and OK refused while it is not good; with another markup the field
    // is closed, OK taken, and an element that is not good not kept.
    void elementField_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("said"); // after "Элемент не годится: "; empty when good
        QTest::newRow("brackets") << "[c=#{hex}]{c}[/c]"
                                  << "";
        QTest::newRow("literal braces") << "{{{c}}}"
                                        << "";
        QTest::newRow("channels") << "<color:{r},{g},{b}>{c}"
                                  << "";
        QTest::newRow("empty") << ""
                               << "нет {c}: в элементе должен быть его знак";
        QTest::newRow("two characters") << "{c}{c}"
                                        << "{c} не один раз: знак в элементе один";
        QTest::newRow("unknown placeholder")
            << "{x}{c}"
            << "неизвестная подстановка {x}: есть {c}, {hex}, {r}, {g}, {b}";
        QTest::newRow("lone closing brace") << "{c}}"
                                            << "одиночная «}»: скобку пишут }}";
        QTest::newRow("unclosed brace") << "{c"
                                        << "«{» не закрыта: скобку пишут {{";
    }
    void elementField() {
        QFETCH(QString, element);
        QFETCH(QString, said);
        TChatSettings settings;
        settings.Element = "kept {c}";
        TOwnColoursDialog dialog(settings);
        auto* field = dialog.findChild<QLineEdit*>("Element");
        auto* error = dialog.findChild<QLabel*>("ElementError");
        QVERIFY(!field->isEnabled());
        Pick(&dialog, TMarkup::Template, element);
        QVERIFY(field->isEnabled());
        const QString shown = said.isEmpty() ? QString() : "Элемент не годится: " + said;
        QCOMPARE(error->isVisibleTo(&dialog), !said.isEmpty());
        QCOMPARE(error->text(), shown);
        QCOMPARE(field->accessibleDescription(), shown);
        dialog.accept();
        QCOMPARE(dialog.result() == QDialog::Accepted, said.isEmpty());
        if (said.isEmpty()) {
            QCOMPARE(TChatSettings::Load().Element, element.toStdString());
            return;
        }
        QVERIFY(!QFile::exists(TChatSettings::Path()));
        Pick(&dialog, TMarkup::BbCode);
        QVERIFY(!field->isEnabled());
        QVERIFY(!error->isVisibleTo(&dialog));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(TChatSettings::Load().Markup, TMarkup::BbCode);
        QCOMPARE(TChatSettings::Load().Element, std::string("kept {c}"));
    }

    // How the template writes {c}: chosen in the dialog where the element is, open only for
    // the template, saved as Escape= unless as typed, shown again at the next start, and
    // Make's line written with it.
    // clang-format off
    void elementEscape_data() {
        QTest::addColumn<int>("choice"); // the dialog's item, in the order of kElementEscapes
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QByteArray>("saved"); // the file's line, if any
        QTest::newRow("as typed")        << 0 << "<font color=#{hex}>{c}</font>" << "как набран"                   << QByteArray();
        QTest::newRow("for HTML")        << 1 << "<font color=#{hex}>{c}</font>" << "для HTML (&lt; &amp; &quot;)" << QByteArray("Escape=html\n");
        QTest::newRow("for a JSON string") << 2 << "{{\"text\":\"{c}\",\"color\":\"#{hex}\"}}," << "для строки JSON (\" \\)" << QByteArray("Escape=json\n");
    }
    // clang-format on
    void elementEscape() {
        QFETCH(int, choice);
        QFETCH(QString, element);
        QFETCH(QString, item);
        QFETCH(QByteArray, saved);
        const TElementEscape escape = kElementEscapes[choice].Escape;
        bool open = true, openForTemplate = false;
        QString label;
        Answer<TOwnColoursDialog>([&](TOwnColoursDialog* d) {
            auto* box = d->findChild<QComboBox*>("Escape");
            open = box->isEnabled();
            Pick(d, TMarkup::Template, element);
            openForTemplate = box->isEnabled();
            box->setCurrentIndex(box->findText(item));
            for (const QLabel* caption : d->findChildren<QLabel*>())
                if (caption->buddy() == box)
                    label = caption->text();
            d->accept();
            if (d->isVisible()) // refused: the test fails, and goes on
                d->reject();
        });
        QVERIFY(Form->EditOwnColours());
        QVERIFY(!open);
        QVERIFY(openForTemplate);
        QCOMPARE(label, QString("Знак {c}:"));
        QCOMPARE(ReadSettings().contains("Escape="), !saved.isEmpty());
        QVERIFY2(saved.isEmpty() || ReadSettings().contains("\n" + saved),
                 ReadSettings().constData());

        const QString message = "a<b & \"c\" \\ d'";
        C->Edit3->setText(message);
        QTest::mouseClick(C->Button1, Qt::LeftButton);
        const TLineRequest request{.OpenTags = C->Edit1->text().toStdString(),
                                   .CloseTags = C->Edit2->text().toStdString(),
                                   .Message = message.toStdString(),
                                   .Markup = TMarkup::Template,
                                   .Element = element.toStdString(),
                                   .ElementEscape = escape};
        const QString line = QString::fromStdString(ComposeLineSeeded(request, 0));
        QCOMPARE(Clipboard()->text(), line + "\r\n");

        Stop();
        QCOMPARE(StderrOf([] { TChatSettings::Load(); }), QByteArray());
        QCOMPARE(TChatSettings::Load().ElementEscape, escape);
        Start();
        QString shown;
        Answer<TOwnColoursDialog>([&](TOwnColoursDialog* d) {
            shown = d->findChild<QComboBox*>("Escape")->currentText();
            d->reject();
        });
        Form->EditOwnColours();
        QCOMPARE(shown, item);
    }

    // What the dialog keeps is what the next start reads: the markup named, its tags in the
    // fields, the dialog showing it again; an element through the INI form's quoting.
    void markupSurvivesARestart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("element");
        QTest::newRow("bbcode") << "bbcode" << QString();
        QTest::newRow("irc") << "irc" << QString();
        QTest::newRow("template, brackets") << "template"
                                            << "[c=#{hex}]{c}[/c]";
        QTest::newRow("template, quotes and commas")
            << "template"
            << "<span style=\"color:rgb({r}, {g}, {b})\">{c}</span>";
        QTest::newRow("template, INI's own characters") << "template"
                                                        << "; #{hex} = \\{c}\\";
        QTest::newRow("template, spaces at its ends") << "template"
                                                      << "  {c}  ";
        QTest::newRow("template, beyond ASCII") << "template"
                                                << "«{c}» ☺";
    }
    void markupSurvivesARestart() {
        QFETCH(QString, name);
        QFETCH(QString, element);
        const TMarkup markup = *FindMarkup(name.toStdString());
        Choose(markup, element);
        Stop();
        QCOMPARE(StderrOf([] { TChatSettings::Load(); }), QByteArray());
        QCOMPARE(TChatSettings::Load().Markup, markup);
        QCOMPARE(TChatSettings::Load().Element, element.toStdString());
        Start();
        QCOMPARE(Accessible(C->MarkupPanel)->text(QAccessible::Name),
                 "Разметка: " + Description(markup));
        const TMarkupInfo& info = MarkupInfo(markup);
        QCOMPARE(C->Edit1->text(), FromView(info.EscapedTags ? ShowEscapes(info.OpenTags)
                                                             : std::string(info.OpenTags)));
        QString shown, typed;
        Answer<TOwnColoursDialog>([&](TOwnColoursDialog* d) {
            shown = d->findChild<QComboBox*>("Markup")->currentText();
            typed = d->findChild<QLineEdit*>("Element")->text();
            d->reject();
        });
        Form->EditOwnColours();
        QCOMPARE(shown, Description(markup));
        QCOMPARE(typed, element);
    }

    // A bad saved markup or element is ignored with a warning, as the file's other values
    // are, and the window starts as ever.
    // clang-format off
    void badSavedMarkup_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");    // the markup read
        QTest::addColumn<QString>("element"); // the element read
        QTest::addColumn<QString>("escape");  // how the element writes {c}, as read
        QTest::addColumn<QStringList>("warnings");
        const QString names =
            "html, css, bbcode, minimessage, ampersand, spigot, section, irc, irc99, ansi, "
            "ansi256, json, template";
        QTest::newRow("unknown name")
            << QByteArray("[Chat]\nFormat=klingon\n") << "html" << "" << "none"
            << QStringList{"Format=klingon is not one of " + names + "; ignored"};
        QTest::newRow("name in capitals")
            << QByteArray("[Chat]\nFormat=BBCode\n") << "bbcode" << "" << "none" << QStringList();
        QTest::newRow("template without an element")
            << QByteArray("[Chat]\nFormat=template\n") << "html" << "" << "none"
            << QStringList{"Format=template has no good Element; ignored"};
        QTest::newRow("template with a bad element")
            << QByteArray("[Chat]\nFormat=template\nElement={x}\n") << "html" << "" << "none"
            << QStringList{"Element={x}: unknown placeholder {x}: it takes {c}, {hex}, {r}, {g}, {b}; ignored",
                           "Format=template has no good Element; ignored"};
        QTest::newRow("a comma outside quotes")
            << QByteArray("[Chat]\nFormat=irc\nElement=<{r}, {g}>{c}\n") << "irc" << "" << "none"
            << QStringList{"Element=<{r},{g}>{c} holds a comma outside double quotes; ignored"};
        QTest::newRow("a control character")
            << QByteArray("[Chat]\nFormat=a\x1B[31mb\n") << "html" << "" << "none"
            << QStringList{"Format=a\\x1B[31mb is not one of " + names + "; ignored"};
        QTest::newRow("an element kept for later")
            << QByteArray("[Chat]\nFormat=irc\nElement={c}!\n") << "irc" << "{c}!" << "none" << QStringList();
        QTest::newRow("an escape in capitals, kept for later")
            << QByteArray("[Chat]\nFormat=irc\nEscape= JSON\n") << "irc" << "" << "json" << QStringList();
        QTest::newRow("an escape no one knows")
            << QByteArray("[Chat]\nFormat=template\nElement={c}\nEscape=xml\n") << "template" << "{c}" << "none"
            << QStringList{"Escape=xml is not none, html or json; ignored"};
        QTest::newRow("an escape of two values")
            << QByteArray("[Chat]\nEscape=html, json\n") << "html" << "" << "none"
            << QStringList{"Escape=html,json holds a comma outside double quotes; ignored"};
        QTest::newRow("a control character in an escape")
            << QByteArray("[Chat]\nEscape=\x1B[31mhtml\x07\n") << "html" << "" << "none"
            << QStringList{"Escape=\\x1B[31mhtml\\x07 is not none, html or json; ignored"};
    }
    // clang-format on
    void badSavedMarkup() {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(QString, element);
        QFETCH(QString, escape);
        QFETCH(QStringList, warnings);
        Stop();
        WriteSettings(file);
        TChatSettings read;
        const QByteArray said = StderrOf([&] { read = TChatSettings::Load(); });
        QByteArray expected;
        for (const QString& warning : warnings)
            expected +=
                QString("pestroslov: %1: %2\n").arg(TChatSettings::Path(), warning).toUtf8();
        QCOMPARE(said, expected);
        QCOMPARE(FromView(MarkupInfo(read.Markup).Name), name);
        QCOMPARE(read.Element, element.toStdString());
        QCOMPARE(FromView(ElementEscapeName(read.ElementEscape)), escape);
        Start();
        QCOMPARE(Accessible(C->MarkupPanel)->text(QAccessible::Name),
                 "Разметка: " + Description(read.Markup));
    }

    // Make in a markup whose codes print nothing: the clipboard gets the line's own bytes,
    // the box shows each code as its picture (the pictures the line holds for codes typed
    // in the message stay pictures), and what the user edits in the box reaches the
    // clipboard as edited, codes and all.
    void makeGivesTheCodes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("irc, a typed bold and its picture") << "irc"
                                                           << "a\x02"
                                                              "b\u2402"
                                                              "c";
        QTest::newRow("irc99, a comma and a digit") << "irc99"
                                                    << "1,2 ok";
        QTest::newRow("ansi, a typed escape and DEL") << "ansi"
                                                      << "x\x1B[31my\x7F";
        QTest::newRow("ansi256") << "ansi256"
                                 << "Привет 👋🏽";
        QTest::newRow("html, a typed control code") << "html"
                                                    << "a\x01"
                                                       "b";
    }
    void makeGivesTheCodes() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const TMarkup markup = *FindMarkup(name.toStdString());
        Choose(markup);
        C->Edit3->setText(message);
        QTest::mouseClick(C->Button1, Qt::LeftButton);
        const TMarkupInfo& info = MarkupInfo(markup);
        const QString line =
            QString::fromStdString(ComposeLineSeeded({.OpenTags = std::string(info.OpenTags),
                                                      .CloseTags = std::string(info.CloseTags),
                                                      .Message = message.toStdString(),
                                                      .Markup = markup},
                                                     0));
        QVERIFY(line != Pictured(line) || markup == TMarkup::Html);
        QCOMPARE(Clipboard()->text(), line + "\r\n");
        QCOMPARE(C->Memo1->Text(), line + "\r\n");
        QCOMPARE(C->Memo1->document()->firstBlock().text(), Pictured(line));
        QCOMPARE(C->Memo1->blockCount(), 2);

        C->Memo1->setFocus();
        C->Memo1->moveCursor(QTextCursor::Start);
        QTest::keyClick(C->Memo1, Qt::Key_Delete); // the line's first code or character
        C->Memo1->moveCursor(QTextCursor::End);
        QTest::keyClick(C->Memo1, Qt::Key_Backspace); // the break after the line
        QTest::keyClicks(C->Memo1, "!");
        QTest::mouseClick(C->Button3, Qt::LeftButton);
        QCOMPARE(Clipboard()->text(), line.mid(1) + "!");
    }

    // A tag field that cannot be read in the markup's notation, whose bytes make no text, or
    // whose tags the markup refuses (a NUL ends an IRC line; JSON takes the styles it knows,
    // each on its side), is said in an error box naming the field, and nothing is made: the
    // box, the clipboard and the message stay, and the focus goes to the field. Good tags
    // make the line.
    // clang-format off
    void tagsThatCannotBeRead_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("said"); // after the field's caption; empty when made
        const QString utf8 = "не начинает знак UTF-8, а буфер обмена держит только текст.";
        const QString nul = "байт \\x00 (NUL) обрывает строку IRC.";
        const QString styles = ": для JSON есть <b>, <i>, <u>, <st>, <obf>.";
        const QString alone = "для JSON нужны одни тэги, например <b><i>, без текста вокруг.";
        QTest::newRow("unknown escape")                  << "irc"   << "Edit1" << "\\q"             << "неизвестная экранировка \\q: есть \\\\, \\a, \\b, \\e, \\f, \\n, \\r, \\t, \\v, \\xHH.";
        QTest::newRow("\\x without digits")              << "irc"   << "Edit2" << "\\x"             << "после \\x нужны одна или две шестнадцатеричные цифры.";
        QTest::newRow("a backslash at the end")          << "irc"   << "Edit2" << "abc\\"           << "в конце одна «\\»: саму косую черту пишут \\\\.";
        QTest::newRow("a byte that starts no character") << "irc"   << "Edit1" << "\\xFF"           << "байт \\xFF " + utf8;
        QTest::newRow("a character cut short")           << "irc"   << "Edit1" << "\\x02\\xE2\\x82" << "байт \\xE2 " + utf8;
        QTest::newRow("a surrogate's bytes")             << "irc"   << "Edit2" << "\\xED\\xA0\\x80" << "байт \\xED " + utf8;
        QTest::newRow("a euro sign by its bytes")        << "irc"   << "Edit1" << "\\xE2\\x82\\xAC" << "";
        QTest::newRow("irc: a NUL")                      << "irc"   << "Edit2" << "\\x02\\x00"      << nul;
        QTest::newRow("irc99: a NUL by one digit")       << "irc99" << "Edit1" << "\\x0"            << nul;
        QTest::newRow("json: an unknown style")          << "json"  << "Edit1" << "<b><color:red>"  << "неизвестный стиль <color:red>" + styles;
        QTest::newRow("json: an unknown closing style")  << "json"  << "Edit2" << "</font>"         << "неизвестный стиль </font>" + styles;
        QTest::newRow("json: a closing tag among the opening") << "json" << "Edit1" << "<b></i>"    << "закрывающий тэг </i> среди открывающих.";
        QTest::newRow("json: an opening tag among the closing") << "json" << "Edit2" << "<i>"       << "открывающий тэг <i> среди закрывающих.";
        QTest::newRow("json: text around the tags")      << "json"  << "Edit2" << "</b>!"           << alone;
        QTest::newRow("json: BBCode's tags")             << "json"  << "Edit1" << "[b]"             << alone;
        QTest::newRow("json: a tag not closed")          << "json"  << "Edit1" << "<b"              << "«<» без закрывающей «>».";
        QTest::newRow("json: styles in any case, one twice") << "json" << "Edit1" << "<I><st><i>"   << "";
        QTest::newRow("json: no tags")                   << "json"  << "Edit2" << ""                << "";
        QTest::newRow("bbcode: JSON's rules are its own") << "bbcode" << "Edit1" << "x<b"           << "";
    }
    // clang-format on
    void tagsThatCannotBeRead() {
        QFETCH(QString, markup);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, said);
        const TMarkup chosen = *FindMarkup(markup.toStdString());
        Choose(chosen);
        auto* edit = qobject_cast<QLineEdit*>(Control(field));
        edit->setText(text);
        C->Edit3->setText("abc");
        C->Memo1->setPlainText("made before");
        Clipboard()->setText("held before");
        const QString box = MakeSays();
        if (said.isEmpty()) {
            QCOMPARE(box, QString());
            const auto bytes = [&](const QLineEdit* tags) {
                return MarkupInfo(chosen).EscapedTags ? *ReadEscapes(tags->text().toStdString())
                                                      : tags->text().toStdString();
            };
            const std::string line = ComposeLineSeeded({.OpenTags = bytes(C->Edit1),
                                                        .CloseTags = bytes(C->Edit2),
                                                        .Message = "abc",
                                                        .Markup = chosen},
                                                       0);
            QCOMPARE(Clipboard()->text(), QString::fromStdString(line) + "\r\n");
            return;
        }
        const QString caption = field == "Edit1" ? "Открытые \"тэги\"" : "Закрытые \"тэги\"";
        QCOMPARE(box, "Строка не сделана: " + caption + " — " + said);
        QCOMPARE(C->Memo1->Text(), QString("made before"));
        QCOMPARE(Clipboard()->text(), QString("held before"));
        QCOMPARE(C->Edit3->Message(), QString("abc"));
        QCOMPARE(edit->text(), text);
        QTRY_COMPARE(Form->focusWidget(), edit);
    }

    // The preview reads the line in the markup chosen, before it opens and while it is
    // open, from the line's own codes rather than the pictures the box shows: its text is
    // the message, and its counts are the clipboard's line's.
    void previewReadsTheMarkupsCodes() {
        const auto number = [](const QLabel* label) {
            return label->text().remove(QRegularExpression("[^0-9]")).toLongLong();
        };
        Choose(TMarkup::Irc);
        C->Edit3->setText("Hi, IRC!");
        QTest::mouseClick(C->Button1, Qt::LeftButton);
        const QString line = Clipboard()->text().chopped(2);
        Form->ShowPreview();
        TPreview* preview = Form->Preview();
        QCOMPARE(preview->Markup(), TMarkup::Irc);
        QTRY_COMPARE(preview->Controls().View->document()->toPlainText(), QString("Hi, IRC!"));
        QCOMPARE(number(preview->Controls().Length), line.size());
        QCOMPARE(number(preview->Controls().Size), line.toUtf8().size());
        Choose(TMarkup::Template, "{c}");
        QCOMPARE(preview->Markup(), TMarkup::Template);
        Choose(TMarkup::BbCode);
        QCOMPARE(preview->Markup(), TMarkup::BbCode);
    }

    // The markup's panel has its text at the panel's own font for every markup (the
    // description alone, or the short name, where more would take over a third of the form),
    // right of a status bar that gives way to it, both within the form; at 96 and 192 dpi.
    void markupPanelFitsItsText_data() {
        QTest::addColumn<int>("markup");
        for (std::size_t i = 0; i < std::size(kMarkups); ++i)
            QTest::newRow(kMarkups[i].Name.data()) << int(i);
    }
    void markupPanelFitsItsText() {
        QFETCH(int, markup);
        TStatusPanel* panel = C->MarkupPanel;
        QWidget* bar = C->StatusBar1;
        const QWidget* form = panel->parentWidget();
        const int right = panel->geometry().right();
        if (TMarkup(markup) != TMarkup::Html)
            Choose(TMarkup(markup),
                   TMarkup(markup) == TMarkup::Template ? "[c=#{hex}]{c}[/c]" : QString());
        const QString named = "Разметка: " + Description(TMarkup(markup));
        const QString shown = panel->text();
        const QString shortName = WindowWords::MarkupName(TMarkup(markup));
        QVERIFY2(named.endsWith(shown) || shown == shortName, qPrintable(shown));
        const QFontMetricsF metrics(panel->font(), panel);
        QVERIFY2(metrics.horizontalAdvance(shown) <= panel->TextArea().width(),
                 qPrintable(QString("%1: %2 px for a text of %3")
                                .arg(shown)
                                .arg(panel->TextArea().width())
                                .arg(metrics.horizontalAdvance(shown))));
        QCOMPARE(panel->PanelFont(), panel->font()); // not made smaller
        const int frame = panel->width() - panel->TextArea().width();
        if (shown != named) // only where the words would not fit a third of the form
            QVERIFY(metrics.horizontalAdvance(named) > form->width() / 3 - frame - 8);
        if (shown == shortName && shortName != Description(TMarkup(markup))) // nor the description
            QVERIFY(metrics.horizontalAdvance(Description(TMarkup(markup))) >
                    form->width() / 3 - frame - 8);
        QCOMPARE(panel->geometry().right(), right);
        QCOMPARE(bar->geometry().right() + 1, panel->geometry().left());
        QVERIFY(bar->width() >= form->width() * 2 / 3 - 1);
        qInfo("%s: panel %d px wide of %d at %g dpi", qPrintable(shown), panel->width(),
              form->width(), panel->logicalDpiY() * panel->devicePixelRatioF());
    }

    // The box draws each control picture, and the look-alike the game's codes write for a
    // typed §, from a face that has it, none as a missing glyph.
    void boxDrawsThePictures() {
        C->Memo1->AppendLine("\x02\x03\x0F\x1B\x7F\u2E39");
        const QTextBlock block = C->Memo1->document()->firstBlock();
        C->Memo1->document()->documentLayout()->blockBoundingRect(block);
        for (int i = 0; i < block.length() - 1; ++i)
            for (const QGlyphRun& run : block.layout()->glyphRuns(i, 1))
                for (const quint32 glyph : run.glyphIndexes())
                    QVERIFY2(glyph != 0, qPrintable(QString("U+%1 is drawn as a missing glyph: "
                                                            "run scripts/setup.sh")
                                                        .arg(block.text()[i].unicode(), 4, 16)));
    }
};

int main(int argc, char** argv) {
    // A settings folder of the test's own, whatever the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    TApplication application(argc, argv);
    TMarkupWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "markup_window_test.moc"
