// editor/envelope.h - the envelope graphs inside the editor windows: drawn from the stored values,
// their points dragged with the mouse.
#pragma once

#include "platform/ui.h"

// Creates graph 0 to 4 in an editor window at (x, y, width, height) dialog units of that window.
void CreateEnvelopeGraph(Window editorWindow, int x, int y, int width, int height, int graph);
// Repaints a graph from the stored values at once; nothing when it does not exist.
void RedrawEnvelope(int graph);
// Releases the graphs' class and drawing objects (program end; the graphs go with their windows).
void ReleaseEnvelopeClass();
