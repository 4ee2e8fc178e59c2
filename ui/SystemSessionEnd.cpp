#include "ui/SystemSessionEnd.h"

#include <QSessionManager>

bool TSystemSessionEnd::AllowsInteraction(QSessionManager &Manager)
{
    // An error box is an error dialog: a session that allows only those still lets it be shown.
    return Manager.allowsErrorInteraction();
}

void TSystemSessionEnd::Cancel(QSessionManager &Manager)
{
    // Qt ends the interaction itself once the question is answered, with the cancel.
    Manager.cancel();
}
