#pragma once

// Installs the Qt message handler that keeps the client silent: every message
// is dropped, and a fatal one, which Qt would turn into an abort, ends the
// process through the "Application Error" box with exit code 1 instead.
// Must run before the application object exists.
void installQuietMessageHandler();

// Points standard output and standard error at the null device. The engine's
// processes inherit them, and libraries there (fontconfig in a sandboxed
// renderer, for one) write to them directly.
void silenceStandardStreams();
