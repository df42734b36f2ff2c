/*
 * Loads Qt's own catalogue and registers it, passing over a failed load silently.
 */
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InstallPolishTranslations(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Installing does not transfer ownership; the application deletes the translator as its
        // parent.
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}
