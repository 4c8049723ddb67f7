#pragma once
// Messages of the on-screen A4 viewer: its header, tool and bottom bars, and the sizes the runtime
// measures for its layout pass.
#include <optional>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/ui/message_codec.h"
#include "core/catalogue/module_catalogue.h"
#include "core/documents/a4_document.h"

namespace kaldeo::documents {

// "Retour", "Fermer", both closing the viewer.
struct ViewerCloseMsg { static constexpr std::string_view wire = "viewerClose"; };

// {"orientation": "portrait" | "landscape"}
struct ViewerOrientationMsg {
    static constexpr std::string_view wire = "viewerOrientation";
    Orientation orientation = Orientation::Portrait;
    static std::optional<ViewerOrientationMsg> decode(const Json& message, std::string_view payload);
    void encodeInto(Json& message) const;
};

struct ViewerZoomOutMsg { static constexpr std::string_view wire = "viewerZoomOut"; };
struct ViewerZoomInMsg { static constexpr std::string_view wire = "viewerZoomIn"; };
struct ViewerFitWidthMsg { static constexpr std::string_view wire = "viewerFitWidth"; };
struct ViewerFitPageMsg { static constexpr std::string_view wire = "viewerFitPage"; };
struct ViewerFullScreenMsg { static constexpr std::string_view wire = "viewerFullScreen"; };
struct ViewerPreviousPageMsg { static constexpr std::string_view wire = "viewerPreviousPage"; };
struct ViewerNextPageMsg { static constexpr std::string_view wire = "viewerNextPage"; };
// The actions of the bottom bar carry the moment of the press: files are named after it.
struct ViewerPrintMsg {
    static constexpr std::string_view wire = "viewerPrint";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &ViewerPrintMsg::now)}; }
};
struct ViewerSaveMsg {
    static constexpr std::string_view wire = "viewerSave";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &ViewerSaveMsg::now)}; }
};
struct ViewerShareMsg {
    static constexpr std::string_view wire = "viewerShare";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &ViewerShareMsg::now)}; }
};
struct ViewerOpenExternallyMsg {
    static constexpr std::string_view wire = "viewerOpenExternally";
    Moment now;
    static constexpr auto fields() { return std::tuple{ui::field("instant", &ViewerOpenExternallyMsg::now)}; }
};

// The stage's inner size (padding included, scroll bar excluded) and the natural height of the
// sheet drawn in it, sent by the runtime (ui::onResize) when the stage appears and whenever one of
// them changes.
struct ViewerMeasuredMsg {
    static constexpr std::string_view wire = "viewerMeasured";
    int width = 0;
    int height = 0;
    std::optional<int> sheetHeight;
    static constexpr auto fields() {
        return std::tuple{ui::field("largeur", &ViewerMeasuredMsg::width), ui::field("hauteur", &ViewerMeasuredMsg::height),
                          ui::field("hauteurMesuree", &ViewerMeasuredMsg::sheetHeight)};
    }
    bool valid() const { return width >= 0 && height >= 0 && sheetHeight.value_or(0) >= 0; }
};

using ViewerMsg = std::variant<ViewerCloseMsg, ViewerOrientationMsg, ViewerZoomOutMsg, ViewerZoomInMsg, ViewerFitWidthMsg, ViewerFitPageMsg,
                               ViewerFullScreenMsg, ViewerPreviousPageMsg, ViewerNextPageMsg, ViewerPrintMsg, ViewerSaveMsg, ViewerShareMsg,
                               ViewerOpenExternallyMsg, ViewerMeasuredMsg>;

}  // namespace kaldeo::documents
