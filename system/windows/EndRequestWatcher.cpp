#include "system/EndRequestWatcher.h"

// A windowed program gets no console signals: log-off and shut-down arrive as the session's
// messages, which Qt turns into the question and the Quit event.
void TEndRequestWatcher::WatchSystemRequests() {}
