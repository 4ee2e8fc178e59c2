#pragma once

// Qt Multimedia warns once per clip when there is no audio device, and its sound server client
// once more: nine lines that read like errors. This turns them into one line of the program's
// own; every other message passes as before. Install once, before the clips are loaded.
void InstallAudioWarningFilter();
