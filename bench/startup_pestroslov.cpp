// The program's own start-up, as in src/window/app.cpp, with the first-paint probe.
#include "Unit1.h"
#include "application.h"
#include "firstpaint.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TForm1 Form1;
    new TFirstPaint(&Form1);
    Form1.show();
    return application.exec();
}
