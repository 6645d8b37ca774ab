// A GTK widget whose drawing is render nodes appended by a callback.
//
// GTK keeps the nodes of the last drawing and draws them again, with its GL
// or cairo renderer, until the widget is queued for drawing: the callback
// runs only for a frame whose drawing changed. The callback is cleared by
// its owner before the owner goes (sceneWidgetSetDraw(p, nullptr, nullptr)).
// Main thread only.
#pragma once

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkSnapshot GdkSnapshot;

// fnDraw(snapshot, width, height, pData): the widget's size in its units.
using SceneWidgetDraw = void (*)(GdkSnapshot* pSnapshot, int iWidth, int iHeight, void* pData);

GtkWidget* sceneWidgetNew();
void sceneWidgetSetDraw(GtkWidget* pWidget, SceneWidgetDraw fnDraw, void* pData);
