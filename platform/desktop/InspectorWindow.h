// The protocol inspector: a window of its own, beside the device window,
// listing every page message and page call as it crosses (time, direction,
// the action's name, the text), the newest at the bottom.
//
// The filter keeps the rows whose action or text holds its words (letter
// case aside); Copy (or Ctrl+C) puts the selected rows, or all the rows shown
// when none is selected, on the clipboard as JSON lines, whole. The list is
// a CProtocolRecord: the oldest rows go beyond its bounds, and the line over
// the list counts them. Closing the window hides it; it goes on recording,
// and the inspector key shows it again. Main thread only.
#pragma once

#include "platform/desktop/ProtocolRecord.h"

#include <cstdint>
#include <deque>
#include <string>

typedef struct _GtkWindow GtkWindow;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkStringList GtkStringList;
typedef struct _GtkMultiSelection GtkMultiSelection;
typedef struct _GtkAdjustment GtkAdjustment;

class CInspectorWindow {
public:
    CInspectorWindow();
    ~CInspectorWindow();
    CInspectorWindow(const CInspectorWindow&) = delete;
    CInspectorWindow& operator=(const CInspectorWindow&) = delete;

    void present();
    // Records the row and lists it when it passes the filter.
    void add(CProtocolRow oRow);
    const CProtocolRecord& record() const { return _oRecord; }
    // The copied text of the rows shown (or the selected ones): JSON lines.
    std::string copiedText() const;
    // The text a row shows in the list: one line, a long text cut.
    static std::string shownText(const CProtocolRow& oRow);

private:
    void _build();
    void _refill();
    // Takes away the shown rows whose serials the record dropped.
    void _dropGone();
    void _updateCount();
    void _copy();

    CProtocolRecord _oRecord;
    GtkWindow* _pWindow = nullptr;  // referenced: valid until this object goes
    bool _bWindowDestroyed = false;
    GtkStringList* _pList = nullptr;
    GtkMultiSelection* _pSelection = nullptr;
    GtkWidget* _pCount = nullptr;
    GtkAdjustment* _pScroll = nullptr;
    bool _bFollow = true;               // the list stays at its bottom while it was there
    std::deque<std::uint64_t> _aShown;  // serials of the listed rows, in list order
    std::string _szFilter;
};
