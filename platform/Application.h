#pragma once

#include <QFont>
#include <QStringList>
#include <QString>

// The application's title: the caption of every message box. Kept apart from
// Qt's display name, which some window systems append to every window caption.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// The window font: 11 pixels high ("MS Sans Serif" where it exists, else DejaVu
// Sans), which gives the 13-pixel text height the window's layout assumes.
QFont WindowFont();

// Qt's own texts (the editors' edit actions, the file dialogs, the OK button) in
// German, like the rest of the program. False when Qt's German translation is missing.
bool InstallGermanTranslation();

// Names the application so that QSettings() keeps its settings in ~/.config/quendal/quendal.conf
// (under $XDG_CONFIG_HOME when set).
void SetSettingsNames();
