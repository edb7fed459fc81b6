#pragma once
// An in-process stand-in for the editor library, for the editor-mode tests: started through
// StartEditor, it records what the engine dispatches and sends commands through the entry
// it was given. Set s_pCurrent to the instance that records.

#include "engine/kvManager.h"
#include "engine/kvMessages.h"

#include <string>
#include <vector>

namespace vftest {

// An in-process stand-in for the editor library: it records what the engine dispatches
// and sends commands through the entry it was given.
struct FakeEditor {
    struct Record {
        int code;
        std::string text;   // the record's main text, when it has one
        kvMsgMouse mouse{0};
        kvMsgMouseDrag drag;
        kvMsgPropertyChanged change;
        std::string oldValue, newValue;
        int frame = 0, flags = 0;   // KVMSG_KEY_INFO
    };
    static inline FakeEditor* s_pCurrent = nullptr;
    static inline kvMessageHandler s_Send = nullptr;
    std::vector<Record> records;

    static void Start(void*, kvMessageHandler send, kvMessageHandler* callback) {
        s_Send = send;
        *callback = &FakeEditor::OnMessage;
    }
    static int OnMessage(kvMessage* m, int, const char*) {
        Record r;
        r.code = m->code;
        switch (m->code) {
        case KVMSG_CLASS_INFO: r.text = static_cast<kvMsgClassInfo*>(m)->className; break;
        case KVMSG_SELECTED:
        case KVMSG_DESELECTED: r.text = static_cast<kvMsgWidgetName*>(m)->widgetName; break;
        case KVMSG_WIDGET_INFO: r.text = static_cast<kvMsgWidgetInfo*>(m)->name; break;
        case KVMSG_PROPERTY_INFO: r.text = static_cast<kvMsgPropertyInfo*>(m)->property; break;
        case KVMSG_MOUSE_DOWN:
        case KVMSG_MOUSE_UP: r.mouse = *static_cast<kvMsgMouse*>(m); break;
        case KVMSG_MOUSE_DRAG: r.drag = *static_cast<kvMsgMouseDrag*>(m); break;
        case KVMSG_KEY_INFO:
            r.frame = static_cast<kvMsgKeyInfo*>(m)->frame;
            r.flags = static_cast<kvMsgKeyInfo*>(m)->flags;
            break;
        case KVMSG_PROPERTY_CHANGED:
            r.change = *static_cast<kvMsgPropertyChanged*>(m);
            r.text = r.change.property;
            r.oldValue = r.change.oldValue;
            r.newValue = r.change.newValue;
            break;
        default: break;
        }
        s_pCurrent->records.push_back(r);
        return 0;
    }
    std::vector<Record> Of(int code) const {
        std::vector<Record> out;
        for (const Record& r : records)
            if (r.code == code)
                out.push_back(r);
        return out;
    }
};

} // namespace vftest
