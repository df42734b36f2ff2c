// The floor of start-up: a Qt program that shows one dialog of the game window's size with a line
// of text, and nothing else.
#include <QApplication>
#include <QDialog>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    dialog.setFixedSize(400, 440);
    QLabel label(QStringLiteral("Wynik : 0. (13,12,14,12,13)"), &dialog);
    label.move(10, 10);
    return dialog.exec();
}
