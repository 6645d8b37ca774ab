/*
 * Registers a GtkWidget subclass with GObject whose snapshot handler forwards to a stored
 * callback, along with the widget's current size and the caller's pointer; setting a callback
 * queues a redraw so that it takes effect.
 */
#include "platform/desktop/SceneWidget.h"

#include <gtk/gtk.h>

namespace {

struct ZunaSceneWidget {
    // Must stay the first member: GObject treats a pointer to the instance as a pointer to its
    // parent type.
    GtkWidget oParent;
    SceneWidgetDraw fnDraw;
    void* pData;
};

struct ZunaSceneWidgetClass {
    GtkWidgetClass oParentClass;
};

GType sceneWidgetType();

ZunaSceneWidget* sceneWidgetOf(GtkWidget* pWidget) {
    return G_TYPE_CHECK_INSTANCE_CAST(pWidget, sceneWidgetType(), ZunaSceneWidget);
}

void sceneWidgetSnapshot(GtkWidget* pWidget, GtkSnapshot* pSnapshot) {
    ZunaSceneWidget* p = sceneWidgetOf(pWidget);
    // GObject zeroes new instances, so a widget drawn before sceneWidgetSetDraw(), or after its
    // callback was cleared, simply appends nothing.
    if (p->fnDraw) p->fnDraw(pSnapshot, gtk_widget_get_width(pWidget), gtk_widget_get_height(pWidget), p->pData);
}

void sceneWidgetClassInit(gpointer pClass, gpointer) { GTK_WIDGET_CLASS(pClass)->snapshot = sceneWidgetSnapshot; }

GType sceneWidgetType() {
    static GType s_iType = 0;
    if (!s_iType)
        s_iType = g_type_register_static_simple(GTK_TYPE_WIDGET, "ZunaSceneWidget", sizeof(ZunaSceneWidgetClass),
                                                sceneWidgetClassInit, sizeof(ZunaSceneWidget), nullptr,
                                                static_cast<GTypeFlags>(0));
    return s_iType;
}

}  // namespace

GtkWidget* sceneWidgetNew() { return GTK_WIDGET(g_object_new(sceneWidgetType(), nullptr)); }

void sceneWidgetSetDraw(GtkWidget* pWidget, SceneWidgetDraw fnDraw, void* pData) {
    if (!pWidget) return;
    ZunaSceneWidget* p = sceneWidgetOf(pWidget);
    p->fnDraw = fnDraw;
    p->pData = pData;
    gtk_widget_queue_draw(pWidget);
}
