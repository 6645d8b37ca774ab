/*
 * Builds a GTK widget type around one child and overrides its snapshot step, where GTK collects
 * drawing. Shown, the child's drawing goes into the window's snapshot; hidden, it goes into a
 * throwaway one. The shown flag is the state that snapshot reads and webViewFrameSetShown changes.
 */
#include "platform/desktop/WebViewFrame.h"

#include <gtk/gtk.h>

namespace {

struct ZunaWebViewFrame {
    // The parent instance comes first because GObject casts the same pointer between parent and
    // derived types.
    GtkWidget oParent;
    bool bShown;
};

struct ZunaWebViewFrameClass {
    GtkWidgetClass oParentClass;
};

GType webViewFrameType();

ZunaWebViewFrame* webViewFrameOf(GtkWidget* pWidget) {
    return G_TYPE_CHECK_INSTANCE_CAST(pWidget, webViewFrameType(), ZunaWebViewFrame);
}

void webViewFrameSnapshot(GtkWidget* pWidget, GtkSnapshot* pSnapshot) {
    GtkWidget* pChild = gtk_widget_get_first_child(pWidget);
    if (!pChild) return;
    if (webViewFrameOf(pWidget)->bShown) {
        gtk_widget_snapshot_child(pWidget, pChild, pSnapshot);
        return;
    }
    // Drawn, so that the engine's frame counts as taken, and dropped.
    GtkSnapshot* pUnseen = gtk_snapshot_new();
    gtk_widget_snapshot_child(pWidget, pChild, pUnseen);
    // Freeing the snapshot hands over its node, or null when nothing was drawn.
    if (GskRenderNode* pNode = gtk_snapshot_free_to_node(pUnseen)) gsk_render_node_unref(pNode);
}

// A GTK 4 widget must unparent its children before it is finalized. Dispose may run twice; the
// second run finds no child.
void webViewFrameDispose(GObject* pObject) {
    while (GtkWidget* pChild = gtk_widget_get_first_child(GTK_WIDGET(pObject))) gtk_widget_unparent(pChild);
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(pObject)))->dispose(pObject);
}

void webViewFrameClassInit(gpointer pClass, gpointer) {
    G_OBJECT_CLASS(pClass)->dispose = webViewFrameDispose;
    GTK_WIDGET_CLASS(pClass)->snapshot = webViewFrameSnapshot;
    gtk_widget_class_set_layout_manager_type(GTK_WIDGET_CLASS(pClass), GTK_TYPE_BIN_LAYOUT);
}

GType webViewFrameType() {
    static GType s_iType = 0;
    // A type name can be registered once per process, so later calls return the stored id.
    if (!s_iType)
        s_iType = g_type_register_static_simple(GTK_TYPE_WIDGET, "ZunaWebViewFrame", sizeof(ZunaWebViewFrameClass),
                                                webViewFrameClassInit, sizeof(ZunaWebViewFrame), nullptr,
                                                static_cast<GTypeFlags>(0));
    return s_iType;
}

}  // namespace

GtkWidget* webViewFrameNew(GtkWidget* pChild) {
    GtkWidget* pFrame = GTK_WIDGET(g_object_new(webViewFrameType(), nullptr));
    // GObject zero-fills new instances, so without this line the frame would start hidden.
    webViewFrameOf(pFrame)->bShown = true;
    gtk_widget_set_parent(pChild, pFrame);
    return pFrame;
}

void webViewFrameSetShown(GtkWidget* pFrame, bool bShown) {
    ZunaWebViewFrame* p = webViewFrameOf(pFrame);
    if (p->bShown == bShown) return;
    p->bShown = bShown;
    gtk_widget_queue_draw(pFrame);
    // The first frame shown draws the view anew (not the node of its last
    // unseen drawing), so that what watches the view's drawing sees it.
    if (GtkWidget* pChild = gtk_widget_get_first_child(pFrame); pChild && bShown) gtk_widget_queue_draw(pChild);
}
