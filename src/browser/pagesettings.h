#pragma once

class QWebEngineSettings;

// What the pages get of the engine's features beyond the defaults: PDF
// documents show in the engine's own viewer instead of going to a download,
// and scripts may write the clipboard (copy buttons) but never read it.
void applyPageSettings(QWebEngineSettings *settings);
