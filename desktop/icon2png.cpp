// Turns the program's XPM icon into the PNG that desktops look for in the icon theme.
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon2png ICON.xpm ICON.png\n");
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "icon2png: cannot convert %s to %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
