#pragma once

class QCoreApplication;

// Loads Qt's Polish catalogue so the toolkit's own texts are Polish too ("Tak", "Nie" on message
// box buttons). Without the catalogue the toolkit's English texts stay.
void InstallPolishTranslations(QCoreApplication& application);
