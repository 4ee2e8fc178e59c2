#include "platform/EndRequestWatcher.h"

// A windowed program gets no console signals; log-off and shut-down arrive as session messages,
// which Qt hands on as commitDataRequest.
TEndRequestWatcher::TEndRequestWatcher(QObject *Parent) : QObject(Parent) {}
