/*
 * Sends property changes to the message bus and reads the screen zoom, work that does not depend
 * on the template's framework base.
 */
#include "engine/kvWidgetExImpl.h"

#include <cstdio>

namespace kvWidgetExDetail {

void ReportChange(kvWidget* widget, int type, const char* property, const std::string& oldText,
                  const std::string& newText, int flags) {
    kvMsgPropertyChanged msg;
    msg.type = type;
    msg.widget = widget->GetName();
    msg.property = property;
    // The message borrows both texts, so a listener that keeps a value past the dispatch must copy
    // it.
    msg.oldValue = oldText.c_str();
    msg.newValue = newText.c_str();
    msg.flags = widget->IsSelected() ? (flags | KV_PROP_SELECTED) : flags;
    gKvManager->DispatchKvMessage(&msg, KVBUS_BROADCAST, nullptr);
}

std::string FormatReportFloat(float value) {
    char buf[512];
    // 0.5 gives "0.50000"; even the largest float, with 39 digits before the point, fits the
    // buffer.
    std::snprintf(buf, sizeof buf, "%1.5f", double(value));
    return buf;
}

} // namespace kvWidgetExDetail

const kvScreenZoom* gKvPaintZoom = nullptr;

void ReadAppScreenZoom(kvScreenZoom* zoom) {
    *zoom = kvScreenZoom();
    // With no application at all, the reset above leaves zero offsets and scale 1.
    Sexy::SexyAppBase* app = gKvManager && gKvManager->GetApp() ? gKvManager->GetApp() : Sexy::gSexyAppBase;
    if (app)
        app->GetScreenZoom(&zoom->x, &zoom->y, &zoom->scale, zoom->offsetsX, zoom->offsetsY);
    // The scale is data ("Screen"): positions, sizes and clips multiplied by it end in ints.
    zoom->scale = Sexy::UsableZoomScale(zoom->scale);
}

template class kvWidgetEx<Sexy::Widget>;
