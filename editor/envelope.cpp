// The envelope graphs. Not built yet: no graph is created.
#include "editor/envelope.h"

void CreateEnvelopeGraph(Window, int, int, int, int, int) {}
void RedrawEnvelope(int) {}
void ReleaseEnvelopeClass() {}
