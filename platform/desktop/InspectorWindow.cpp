/*
 * Shows protocol rows in a GTK window, one line each, with a text filter, a count and a way to
 * copy them as JSON lines. Rows enter through add(), which keeps them in _oRecord and lists those
 * that match the filter; a new filter text rebuilds the list from that record. _pList holds the
 * shown texts and _aShown the serials of the same rows in the same order, so the two must change
 * together. Copying goes from selected positions to serials and back to the record, and so yields
 * whole rows instead of the shortened texts on screen.
 */
#include "platform/desktop/InspectorWindow.h"

#include "platform/Platform.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Characters of a text shown in a row; the whole text goes with Copy.
constexpr long SHOWN_CHARS = 300;
// Where the text starts in a row, past the time, the direction and most action names.
constexpr std::size_t ACTION_END = 58;

// The class name must match the one given to each label in the list's setup handler. The columns
// of shownText() are padded with spaces and line up only in a monospaced font.
constexpr const char* INSPECTOR_CSS = ".zuna-inspector-row { font-family: monospace; font-size: 11px; }";

}  // namespace

CInspectorWindow::CInspectorWindow() { _build(); }

// Handlers go first, so that destroying the window cannot call back into an object that is being
// torn down. The flag prevents a second destroy, and the final unref gives back the reference
// taken in _build().
CInspectorWindow::~CInspectorWindow() {
    if (_pScroll) g_signal_handlers_disconnect_by_data(_pScroll, this);
    g_signal_handlers_disconnect_by_data(_pWindow, this);
    if (!_bWindowDestroyed) gtk_window_destroy(_pWindow);
    g_object_unref(_pWindow);
}

void CInspectorWindow::_build() {
    GtkCssProvider* pCss = gtk_css_provider_new();
    gtk_css_provider_load_from_data(pCss, INSPECTOR_CSS, -1);
    // The provider applies to the whole display, hence the specific class name. The display keeps
    // its own reference, so the local one can be dropped.
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(pCss),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(pCss);

    _pWindow = GTK_WINDOW(gtk_window_new());
    // GTK owns a new toplevel and lets go of it on destroy; this reference keeps _pWindow a valid
    // pointer until the destructor.
    g_object_ref(_pWindow);
    g_signal_connect(_pWindow, "destroy", G_CALLBACK((+[](GtkWidget*, gpointer pSelf) {
                         static_cast<CInspectorWindow*>(pSelf)->_bWindowDestroyed = true;
                     })),
                     this);
    gtk_window_set_title(_pWindow, "Protocol inspector - Zuna shell simulator");
    gtk_window_set_default_size(_pWindow, 760, 640);
    // Closing only hides the window: rows, filter and selection stay, and present() brings it
    // back.
    gtk_window_set_hide_on_close(_pWindow, TRUE);

    GtkWidget* pBar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    GtkWidget* pFilter = gtk_search_entry_new();
    gtk_widget_set_hexpand(pFilter, TRUE);
    g_object_set(pFilter, "placeholder-text", "Filter: action or text", nullptr);
    // GTK emits search-changed a short moment after typing pauses, so the list is not rebuilt on
    // every key press.
    g_signal_connect(pFilter, "search-changed", G_CALLBACK((+[](GtkSearchEntry* pEntry, gpointer pSelf) {
                         auto* p = static_cast<CInspectorWindow*>(pSelf);
                         p->_szFilter = gtk_editable_get_text(GTK_EDITABLE(pEntry));
                         p->_refill();
                     })),
                     this);
    GtkWidget* pCopy = gtk_button_new_with_label("Copy");
    gtk_widget_set_tooltip_text(pCopy, "The selected rows, or all rows shown, as JSON lines (Ctrl+C)");
    g_signal_connect(pCopy, "clicked",
                     G_CALLBACK((+[](GtkButton*, gpointer pSelf) { static_cast<CInspectorWindow*>(pSelf)->_copy(); })),
                     this);
    _pCount = gtk_label_new("");
    gtk_box_append(GTK_BOX(pBar), pFilter);
    gtk_box_append(GTK_BOX(pBar), pCopy);
    gtk_box_append(GTK_BOX(pBar), _pCount);

    _pList = gtk_string_list_new(nullptr);
    _pSelection = gtk_multi_selection_new(G_LIST_MODEL(_pList));  // owns the list
    GtkListItemFactory* pFactory = gtk_signal_list_item_factory_new();
    // The list view creates row widgets for about the visible range and reuses them while
    // scrolling: setup builds an empty label, bind gives it the text of the row it now stands for.
    g_signal_connect(pFactory, "setup", G_CALLBACK((+[](GtkSignalListItemFactory*, GtkListItem* pItem, gpointer) {
                         GtkWidget* pLabel = gtk_label_new("");
                         gtk_label_set_xalign(GTK_LABEL(pLabel), 0);
                         gtk_label_set_single_line_mode(GTK_LABEL(pLabel), TRUE);
                         gtk_label_set_ellipsize(GTK_LABEL(pLabel), PANGO_ELLIPSIZE_END);
                         gtk_widget_add_css_class(pLabel, "zuna-inspector-row");
                         gtk_list_item_set_child(pItem, pLabel);
                     })),
                     nullptr);
    g_signal_connect(pFactory, "bind", G_CALLBACK((+[](GtkSignalListItemFactory*, GtkListItem* pItem, gpointer) {
                         auto* pText = GTK_STRING_OBJECT(gtk_list_item_get_item(pItem));
                         gtk_label_set_text(GTK_LABEL(gtk_list_item_get_child(pItem)),
                                            pText ? gtk_string_object_get_string(pText) : "");
                     })),
                     nullptr);
    GtkWidget* pView = gtk_list_view_new(GTK_SELECTION_MODEL(_pSelection), pFactory);  // owns both
    GtkWidget* pScrolled = gtk_scrolled_window_new();
    gtk_widget_set_vexpand(pScrolled, TRUE);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(pScrolled), pView);

    // New rows keep the list at its bottom while it is there; scrolled up, it stays put.
    _pScroll = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(pScrolled));
    // Within one unit of the end counts as the bottom. With an upper bound of 2000 and a page of
    // 500, a value of 1499 keeps following and 1400 stops it.
    g_signal_connect(_pScroll, "value-changed", G_CALLBACK((+[](GtkAdjustment* pAdjustment, gpointer pSelf) {
                         static_cast<CInspectorWindow*>(pSelf)->_bFollow =
                             gtk_adjustment_get_value(pAdjustment) + gtk_adjustment_get_page_size(pAdjustment) >=
                             gtk_adjustment_get_upper(pAdjustment) - 1;
                     })),
                     this);
    // Emitted when the bounds change, as when rows are added: if the upper bound grows from 2000
    // to 2020 with a page of 500, the value moves to 1520.
    g_signal_connect(_pScroll, "changed", G_CALLBACK((+[](GtkAdjustment* pAdjustment, gpointer pSelf) {
                         if (static_cast<CInspectorWindow*>(pSelf)->_bFollow)
                             gtk_adjustment_set_value(pAdjustment, gtk_adjustment_get_upper(pAdjustment) -
                                                                       gtk_adjustment_get_page_size(pAdjustment));
                     })),
                     this);

    GtkEventController* pKeys = gtk_shortcut_controller_new();
    gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(pKeys),
                                         gtk_shortcut_new(gtk_shortcut_trigger_parse_string("<Control>c"),
                                                          gtk_callback_action_new(
                                                              [](GtkWidget*, GVariant*, gpointer pSelf) -> gboolean {
                                                                  static_cast<CInspectorWindow*>(pSelf)->_copy();
                                                                  return TRUE;
                                                              },
                                                              this, nullptr)));
    gtk_widget_add_controller(GTK_WIDGET(_pWindow), pKeys);

    GtkWidget* pColumn = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_widget_set_margin_start(pColumn, 8);
    gtk_widget_set_margin_end(pColumn, 8);
    gtk_widget_set_margin_top(pColumn, 8);
    gtk_widget_set_margin_bottom(pColumn, 8);
    gtk_box_append(GTK_BOX(pColumn), pBar);
    gtk_box_append(GTK_BOX(pColumn), pScrolled);
    gtk_window_set_child(_pWindow, pColumn);
    _updateCount();
}

void CInspectorWindow::present() {
    if (!_bWindowDestroyed) gtk_window_present(_pWindow);
}

// The time, direction and gaps take 26 characters, so a 12-character action gets 20 spaces to
// reach ACTION_END. An action of 32 characters or more is not cut; two spaces follow it and its
// text starts further right.
std::string CInspectorWindow::shownText(const CProtocolRow& oRow) {
    char aHead[64];
    std::snprintf(aHead, sizeof aHead, "%9.3f  %s  ", oRow.fTime,
                  oRow.eDirection == EProtocolDirection::PageToShell ? "page -> shell" : "shell -> page");
    std::string sz = aHead;
    sz += oRow.szAction.empty() ? "-" : oRow.szAction;
    sz.append(sz.size() < ACTION_END ? ACTION_END - sz.size() : 2, ' ');
    // A label shows valid UTF-8 only; line breaks would make a row of several lines.
    gchar* szValid = g_utf8_make_valid(oRow.szText.data(), static_cast<gssize>(oRow.szText.size()));
    // Length and cut are counted in characters, not bytes, so no multi-byte character is split.
    const glong iChars = g_utf8_strlen(szValid, -1);
    gchar* szCut = g_utf8_substring(szValid, 0, std::min(iChars, SHOWN_CHARS));
    // Bytes of multi-byte characters are 0x80 or higher and pass unchanged. Without the unsigned
    // cast they could compare as negative and turn into spaces.
    for (const char* p = szCut; *p; ++p) sz += static_cast<unsigned char>(*p) < 0x20 ? ' ' : *p;
    // The size is that of the whole text in bytes: 500 two-byte characters show 300 of them and
    // "(1000 bytes)".
    if (iChars > SHOWN_CHARS) sz += " ... (" + std::to_string(oRow.szText.size()) + " bytes)";
    g_free(szCut);
    g_free(szValid);
    return sz;
}

void CInspectorWindow::add(CProtocolRow oRow) {
    const CProtocolRow& oKept = _oRecord.add(std::move(oRow));
    // Storing a row can push older ones out of the record, so their lines leave the list before
    // the new one is appended.
    _dropGone();
    if (oKept.matches(_szFilter)) {
        gtk_string_list_append(_pList, shownText(oKept).c_str());
        _aShown.push_back(oKept.iSerial);
    }
    _updateCount();
}

// Relies on serials rising from front to back. If 3, 7 and 9 are shown and the record now starts
// at 8, two entries go from the front of both lists. With an empty record iFirst is 0 and nothing
// is removed.
void CInspectorWindow::_dropGone() {
    const std::uint64_t iFirst = _oRecord.rows().empty() ? 0 : _oRecord.rows().front().iSerial;
    guint iGone = 0;
    while (!_aShown.empty() && _aShown.front() < iFirst) {
        _aShown.pop_front();
        ++iGone;
    }
    if (iGone > 0) gtk_string_list_splice(_pList, 0, iGone, nullptr);
}

void CInspectorWindow::_refill() {
    _aShown.clear();
    std::vector<std::string> aTexts;
    for (const CProtocolRow& oRow : _oRecord.rows()) {
        if (!oRow.matches(_szFilter)) continue;
        aTexts.push_back(shownText(oRow));
        _aShown.push_back(oRow.iSerial);
    }
    // Pointers are taken only once aTexts is complete, because a growing vector moves its strings
    // and would leave earlier pointers dangling.
    std::vector<const char*> aPointers;
    for (const std::string& sz : aTexts) aPointers.push_back(sz.c_str());
    aPointers.push_back(nullptr);
    // A single splice replaces all lines, so the view handles one change instead of one per row.
    // The array must end in a null pointer.
    gtk_string_list_splice(_pList, 0, g_list_model_get_n_items(G_LIST_MODEL(_pList)), aPointers.data());
    _updateCount();
}

void CInspectorWindow::_updateCount() {
    std::string sz = std::to_string(_aShown.size()) + " shown of " + std::to_string(_oRecord.rows().size()) + " rows";
    if (_oRecord.dropped() > 0) sz += ", " + std::to_string(_oRecord.dropped()) + " older dropped";
    gtk_label_set_text(GTK_LABEL(_pCount), sz.c_str());
}

// With nothing selected, all shown rows are taken. Selected positions come in ascending order, so
// the output follows the list and not the order of clicking; a serial the record no longer finds
// is skipped.
std::string CInspectorWindow::copiedText() const {
    std::vector<std::uint64_t> aSerials;
    GtkBitset* pSelected = gtk_selection_model_get_selection(GTK_SELECTION_MODEL(_pSelection));
    GtkBitsetIter oIter;
    guint iPosition = 0;
    for (bool b = gtk_bitset_iter_init_first(&oIter, pSelected, &iPosition); b;
         b = gtk_bitset_iter_next(&oIter, &iPosition))
        if (iPosition < _aShown.size()) aSerials.push_back(_aShown[iPosition]);
    gtk_bitset_unref(pSelected);
    if (aSerials.empty()) aSerials.assign(_aShown.begin(), _aShown.end());
    std::string sz;
    for (std::uint64_t iSerial : aSerials)
        if (const CProtocolRow* pRow = _oRecord.row(iSerial)) sz += pRow->jsonLine() + "\n";
    return sz;
}

// The logged number counts the line ends that copiedText() puts after each row. With no rows, the
// clipboard is still set, to an empty text.
void CInspectorWindow::_copy() {
    const std::string sz = copiedText();
    gdk_clipboard_set_text(gtk_widget_get_clipboard(GTK_WIDGET(_pWindow)), sz.c_str());
    CDebug::log("simulator: the inspector copied " +
                std::to_string(sz.empty() ? 0 : std::count(sz.begin(), sz.end(), '\n')) + " rows");
}
