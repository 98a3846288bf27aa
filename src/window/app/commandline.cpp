#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int AnswerCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    // Qt's own options are single-dash words: "-reverse" must not read as -r -e -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Turns a chat message into one line of colourful HTML, in a window.\n"
                       "Qt's standard options, such as -platform, are honoured."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    // Anything else, Qt's options among it, is no error here: the application takes it.
    parser.parse(arguments);
    QByteArray answer;
    if (parser.isSet(help))
        // Without an application object Qt cannot know the program's name for the usage line.
        answer = parser.helpText()
                     .replace(QLatin1String("<executable_name>"), QLatin1String("pestroslov"))
                     .toLocal8Bit();
    else if (parser.isSet(version))
        answer = QByteArrayLiteral("pestroslov " PESTROSLOV_VERSION "\n");
    else
        return -1;
    const bool written =
        std::fwrite(answer.constData(), 1, answer.size(), stdout) == std::size_t(answer.size()) &&
        std::fflush(stdout) == 0;
    if (!written) {
        std::perror("pestroslov: cannot write standard output");
        return 1;
    }
    return 0;
}
