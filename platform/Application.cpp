/*
 * Keeps the process-wide Qt settings in one place: the title the message boxes read, the window
 * font, the names for QSettings, and the German locale and texts.
 */
#include "Application.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
QString& Title()
{
    static QString title;
    return title;
}
} // namespace

void SetApplicationTitle(const QString& title) { Title() = title; }

QString ApplicationTitle() { return Title(); }

QFont WindowFont()
{
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

void SetSettingsNames()
{
    // Without an organization Qt files the settings under "Unknown Organization".
    QCoreApplication::setOrganizationName(QStringLiteral("quendal"));
    QCoreApplication::setApplicationName(QStringLiteral("quendal"));
}

bool InstallGermanTranslation()
{
    // Set before the load, so the default locale is German even when the translation is missing.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // installTranslator keeps only the pointer, so the translator must outlive this function; the
    // application object is its parent and deletes it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
