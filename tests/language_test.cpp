// The window in the desktop's language, on Qt's offscreen platform: how the language is
// chosen, and every text a person reads or hears in the main window, the own colours'
// dialog, the preview, an error box and Qt's colour dialog in the language CTest runs it
// under (EXPECTED_LANGUAGE: ru for ru_RU.UTF-8 and C, en for en_US.UTF-8); plural forms and
// numbers as that language writes them.
#include "windowfixture.h"

#include "language.h"
#include "linesettings.h"
#include "ui_preview.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <map>

namespace {

QString ExpectedLanguage() {
    return qEnvironmentVariable("EXPECTED_LANGUAGE");
}

bool English() {
    return ExpectedLanguage() == QLatin1String("en");
}

// Every text of `window` a person reads or a screen reader says: captions, field texts,
// placeholders, list items, hints, accessible names and descriptions (of the controls' parts
// too, such as the spinner's arrows).
QStringList Texts(QWidget* window) {
    QStringList texts{window->windowTitle()};
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(window) && w != window)
            continue;
        texts << w->statusTip() << w->toolTip() << w->whatsThis();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts << edit->placeholderText();
        else if (auto* box = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        else if (auto* spin = qobject_cast<QSpinBox*>(w))
            texts << spin->specialValueText();
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w)) {
            texts << face->text(QAccessible::Name) << face->text(QAccessible::Description);
            for (int i = 0; i < face->childCount(); ++i)
                if (QAccessibleInterface* part = face->child(i); part && !part->object())
                    texts << part->text(QAccessible::Name) << part->text(QAccessible::Description);
        }
    }
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

// The Latin words a Russian text may hold: the scheme captions, markup and encoding names,
// control codes and placeholders, key names, the about text's addresses.
const QStringList& LatinInRussian() {
    static const QStringList words = {
        "Gold", "Silver", "Pink", "Green", "Random", "S", "HTML", "font", "span", "style",
        "UTF", "RRGGBB", "RGB", "BBCode", "MiniMessage", "Minecraft", "Spigot", "MOTD", "IRC",
        "JSON", "x", "R", "G", "B", "c", "hex", "r", "g", "b", "lt", "amp", "quot", "Enter", "C",
        "Qt", "FreeWare", "chat", "example", "org", "www", "com", "pestroslov", "NUL", "ESC",
        "v", "OK", "HH"};
    return words;
}

// What is wrong with `texts` for the expected language, or nothing.
QString Foreign(const QStringList& texts) {
    static const QRegularExpression cyrillic("\\p{Cyrillic}");
    static const QRegularExpression latinWord("[A-Za-z]+");
    // Colours' values, C escapes and BBCode's tags (the element's example) are no words.
    static const QRegularExpression code("#[0-9A-F]{6}\\b|\\\\[a-z]|\\[/?[a-z]+[=\\]]");
    for (QString text : texts) {
        text.remove(code);
        if (text == QCoreApplication::applicationName()) // the program's name toward the desktop
            continue;
        if (English()) {
            // The program's name is spelt as it is.
            if (text.remove("Пестрослов").contains(cyrillic))
                return "Cyrillic in an English window: " + text;
        } else {
            for (auto words = latinWord.globalMatch(text); words.hasNext();)
                if (const QString word = words.next().captured(); !LatinInRussian().contains(word))
                    return QString("\"%1\" in a Russian window: %2").arg(word, text);
        }
    }
    return QString();
}

QString ButtonsText(QDialogButtonBox* buttons) {
    QStringList texts;
    for (QAbstractButton* button : buttons->buttons())
        texts << button->text();
    texts.sort();
    return texts.join(' ');
}

// Qt's OK and Cancel, from Qt's own catalogue (qt6-translations-l10n).
QString QtOk() {
    return "OK";
}
QString QtButtons() {
    QStringList texts{QtOk(), English() ? "Cancel" : "Отмена"};
    texts.sort();
    return texts.join(' ');
}

} // namespace

class TLanguageTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init() { Start(); }
    void cleanup() { Stop(); }

    // As gettext chooses a catalogue: the locale of messages (LC_ALL, LC_MESSAGES, LANG,
    // the first one set), LANGUAGE's list before it unless the locale is C.
    void chooses_data() {
        QTest::addColumn<QStringList>("variables"); // NAME=value
        QTest::addColumn<QString>("language");
        QTest::newRow("nothing set") << QStringList() << "ru";
        QTest::newRow("C") << QStringList{"LANG=C"} << "ru";
        QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8"} << "ru";
        QTest::newRow("POSIX") << QStringList{"LC_ALL=POSIX"} << "ru";
        QTest::newRow("ru_RU") << QStringList{"LANG=ru_RU.UTF-8"} << "ru";
        QTest::newRow("ru_UA") << QStringList{"LANG=ru_UA.UTF-8"} << "ru";
        QTest::newRow("en_US") << QStringList{"LANG=en_US.UTF-8"} << "en";
        QTest::newRow("en_GB") << QStringList{"LANG=en_GB"} << "en";
        QTest::newRow("no catalogue") << QStringList{"LANG=de_DE.UTF-8"} << "en";
        QTest::newRow("uk with euro") << QStringList{"LANG=uk_UA@euro"} << "en";
        QTest::newRow("LC_ALL over LANG") << QStringList{"LANG=en_US.UTF-8", "LC_ALL=ru_RU.UTF-8"} << "ru";
        QTest::newRow("LC_MESSAGES over LANG") << QStringList{"LANG=ru_RU.UTF-8", "LC_MESSAGES=en_GB.UTF-8"} << "en";
        QTest::newRow("LC_ALL C over LANG") << QStringList{"LANG=en_US.UTF-8", "LC_ALL=C.UTF-8"} << "ru";
        QTest::newRow("LANGUAGE first") << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=ru:en"} << "ru";
        QTest::newRow("LANGUAGE skips one without") << QStringList{"LANG=ru_RU.UTF-8", "LANGUAGE=de:en"} << "en";
        QTest::newRow("LANGUAGE none known") << QStringList{"LANG=ru_RU.UTF-8", "LANGUAGE=de:fr"} << "ru";
        QTest::newRow("LANGUAGE under C") << QStringList{"LANG=C.UTF-8", "LANGUAGE=en"} << "ru";
    }
    void chooses() {
        QFETCH(QStringList, variables);
        QFETCH(QString, language);
        std::map<QString, QString> environment;
        for (const QString& variable : variables)
            environment[variable.section('=', 0, 0)] = variable.section('=', 1);
        const auto lookUp = [&](const char* name) {
            const auto found = environment.find(QString::fromLatin1(name));
            return found == environment.end() ? QString() : found->second;
        };
        QCOMPARE(Language::Chosen(lookUp, {"ru", "en"}), language);
    }
    void bothCatalogues() {
        QVERIFY(Language::Catalogues().contains("ru"));
        QVERIFY(Language::Catalogues().contains("en"));
    }

    // The language CTest asked for is the one the window speaks.
    void mainWindow() {
        QCOMPARE(Language::FromEnvironment(), ExpectedLanguage());
        Form->Button2Click(); // the About text into the memo
        QStringList texts = Texts(Form.get());
        texts << C->Memo1->Text().split("\r\n", Qt::SkipEmptyParts);
        const QString wrong = Foreign(texts);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // Russian and C keep the form's own texts, word for word.
        const QString make = English() ? "Go!" : "Есть!";
        QCOMPARE(C->Button1->text(), make);
        QCOMPARE(C->Button1->statusTip(), English()
                                              ? "Turn the line into HTML and copy it to the clipboard"
                                              : "Переделать строку в HTML и копировать в буфер");
        QCOMPARE(C->Label1->text(), English() ? "Opening \"tags\":" : "Открытые \"тэги\":");
        QCOMPARE(C->Edit3->text(), English() ? "Hello to You All! :)" : "Привет Вам Всем! :)");
        QCOMPARE(C->RadioButton1->text(), "Gold");
        QCOMPARE(C->RadioButton6->text(), English() ? "S+tags" : "S+тэги");
        QCOMPARE(C->Memo1->Text().section("\r\n", 0, 0),
                 (English() ? "The program is written in C++ and Qt " : "Прога написана да C++ и Qt ") +
                     QString(QT_VERSION_STR));
        QVERIFY(Form->windowTitle().startsWith("Пестрослов v "));
        QCOMPARE(C->MarkupPanel->accessibleName(),
                 English() ? "Markup: HTML <font>" : "Разметка: HTML <font>");
    }

    // The Make hint names the markup the line is made in: HTML's is the form's own.
    void makeHintNamesTheMarkup_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("english");
        QTest::newRow("html") << "html" << "Переделать строку в HTML и копировать в буфер"
                              << "Turn the line into HTML and copy it to the clipboard";
        QTest::newRow("bbcode") << "bbcode" << "Переделать строку в BBCode и копировать в буфер"
                                << "Turn the line into BBCode and copy it to the clipboard";
        QTest::newRow("ansi") << "ansi" << "Переделать строку в коды терминала и копировать в буфер"
                              << "Turn the line into terminal codes and copy it to the clipboard";
        QTest::newRow("json") << "json" << "Переделать строку в текст JSON и копировать в буфер"
                              << "Turn the line into JSON text and copy it to the clipboard";
    }
    void makeHintNamesTheMarkup() {
        QFETCH(QString, markup);
        QFETCH(QString, russian);
        QFETCH(QString, english);
        TChatSettings settings;
        settings.Markup = *FindMarkup(markup.toStdString());
        Form->findChild<TLineSettings*>()->Set(settings);
        QCOMPARE(C->Button1->statusTip(), English() ? english : russian);
        const QString wrong = Foreign({C->MarkupPanel->accessibleName()});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // With every markup chosen in turn, so that each one's note is read too.
    void ownColoursDialog() {
        TOwnColoursDialog dialog(TChatSettings{}, Form.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* markups = dialog.findChild<QComboBox*>("Markup");
        QStringList texts;
        for (int i = 0; i < markups->count(); ++i) {
            markups->setCurrentIndex(i);
            texts << Texts(&dialog);
        }
        dialog.findChild<QLineEdit*>("Element")->setText("{x}");
        markups->setCurrentIndex(markups->count() - 1);
        texts << Texts(&dialog);
        const QString wrong = Foreign(texts);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(dialog.windowTitle(), English() ? "Own Colours" : "Свои цвета");
        // Qt's own buttons speak the same language.
        QCOMPARE(ButtonsText(dialog.findChild<QDialogButtonBox*>()), QtButtons());
    }

    void preview() {
        Form->findChild<TLineSettings*>()->Set({.Stops = {}, .Limit = {100, TCountUnit::Utf16}});
        C->Edit3->setText("Привет");
        C->Button1->click();
        Form->ShowPreview();
        QVERIFY(QTest::qWaitForWindowExposed(Form->Preview()));
        Idle();
        const QString wrong = Foreign(Texts(Form->Preview()));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(Form->Preview()->Controls().Limit->text(),
                 English() ? "100 UTF-16 characters — the line fits" : "100 знаков UTF-16 — строка влезает");
    }

    // The error box of a request that cannot be made: its text and Qt's button.
    void errorBox() {
        TChatSettings settings;
        settings.Markup = TMarkup::Irc;
        Form->findChild<TLineSettings*>()->Set(settings);
        C->Edit1->setText("\\q");
        QStringList texts;
        QTimer::singleShot(50, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts = Texts(box);
                texts << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        C->Button1->click();
        QVERIFY(!texts.isEmpty());
        const QString wrong = Foreign(texts);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY2(texts.contains(QtOk()),
                 qPrintable(texts.join(" | ")));
        QVERIFY2(texts.contains(English()
                                    ? "No line made: Opening \"tags\" — unknown escape \\q: there "
                                      "are \\\\, \\a, \\b, \\e, \\f, \\n, \\r, \\t, \\v, \\xHH."
                                    : "Строка не сделана: Открытые \"тэги\" — неизвестная "
                                      "экранировка \\q: есть \\\\, \\a, \\b, \\e, \\f, \\n, \\r, "
                                      "\\t, \\v, \\xHH."),
                 qPrintable(texts.join(" | ")));
    }

    // Qt's own colour dialog, which the dialog's "pick" opens.
    void qtColourDialog() {
        QColorDialog dialog(Qt::red, Form.get());
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QString wrong = Foreign(Texts(&dialog));
        if (English())
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(ButtonsText(dialog.findChild<QDialogButtonBox*>()), QtButtons());
    }

    // Russian's three forms and English's two, and numbers grouped as each language groups
    // them: the preview's limit and the long message's summary say "5 знаков" (nominative),
    // the limit's error "не меньше 5 знаков" (genitive), the shared-out notice "по 5 знаков"
    // (dative).
    void pluralForms_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("nominative");
        QTest::addColumn<QString>("genitive");
        QTest::addColumn<QString>("dative");
        QTest::addColumn<QString>("english");
        const QString thousands = QString("12\u00A0345\u00A0678");
        QTest::newRow("0") << 0 << "0 знаков" << "0 знаков" << "0 знаков" << "0 UTF-16 characters";
        QTest::newRow("1") << 1 << "1 знак" << "1 знака" << "1 знаку" << "1 UTF-16 character";
        QTest::newRow("2") << 2 << "2 знака" << "2 знаков" << "2 знака" << "2 UTF-16 characters";
        QTest::newRow("5") << 5 << "5 знаков" << "5 знаков" << "5 знаков" << "5 UTF-16 characters";
        QTest::newRow("11") << 11 << "11 знаков" << "11 знаков" << "11 знаков" << "11 UTF-16 characters";
        QTest::newRow("21") << 21 << "21 знак" << "21 знака" << "21 знаку" << "21 UTF-16 characters";
        QTest::newRow("101") << 101 << "101 знак" << "101 знака" << "101 знаку" << "101 UTF-16 characters";
        QTest::newRow("111") << 111 << "111 знаков" << "111 знаков" << "111 знаков" << "111 UTF-16 characters";
        QTest::newRow("12345678") << 12345678 << thousands + " знаков" << thousands + " знаков"
                                  << thousands + " знаков" << "12,345,678 UTF-16 characters";
    }
    void pluralForms() {
        QFETCH(int, n);
        QFETCH(QString, nominative);
        QFETCH(QString, genitive);
        QFETCH(QString, dative);
        QFETCH(QString, english);
        if (!English()) {
            nominative += " UTF-16";
            genitive += " UTF-16";
        }
        if (n > 0) {
            Form->findChild<TLineSettings*>()->Set(
                {.Stops = {}, .Limit = {std::size_t(n), TCountUnit::Utf16}});
            Form->ShowPreview();
            QVERIFY(QTest::qWaitForWindowExposed(Form->Preview()));
            QCOMPARE(Form->Preview()->Controls().Limit->text().section(" — ", 0, 0),
                     English() ? english : nominative);
        }
        QCOMPARE(TEdit::tr("… — длинное сообщение, %Ln знаков UTF-16", nullptr, n).section(", ", 1),
                 English() ? english : nominative);
        const QString needed =
            TForm1::tr("Строка не влезет в чат: ей нужно не меньше %Ln знаков UTF-16, а предел — %1",
                       nullptr, n);
        QVERIFY2(needed.contains(English() ? "at least " + english + "," : "не меньше " + genitive + ","),
                 qPrintable(needed));
        const QString shared = TForm1::tr(
            "Цвета поделены, чтобы строка влезла в предел: по %Ln знаков на цвет", nullptr, n);
        QVERIFY2(shared.endsWith(English() ? english.remove(" UTF-16") + " a colour"
                                           : "по " + dative + " на цвет"),
                 qPrintable(shared));
    }
};

int main(int argc, char** argv) {
    // A settings folder of the test's own, whatever the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    TApplication application(argc, argv);
    TLanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "language_test.moc"
