// The box the web view stands in on the simulated screen: it shows the view
// or, while the view is hidden, draws it where nobody sees it.
//
// A view the window never draws is a view whose frames are never taken: with
// hardware acceleration the engine then makes no new frame, so the page gets
// no animation frames and no resize until it shows again (a game behind the
// preloader would wait for ever, a turn for its time limit). Hidden, the
// frame takes each of the view's drawings and drops it; the view's margins
// place it inside the frame as before. Main thread only.
#pragma once

typedef struct _GtkWidget GtkWidget;

// A frame holding pChild, shown.
GtkWidget* webViewFrameNew(GtkWidget* pChild);
void webViewFrameSetShown(GtkWidget* pFrame, bool bShown);
