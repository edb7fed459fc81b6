/*
 * Turns a picture widget's properties from text into fields and back, works out picture names,
 * fits the widget to a frame cell, moves videos to their frame and answers mouse events.
 * SetPropertyText fills the fields. The name functions combine them with the current language, and
 * LoadImage and UpdateVideoFrame pass the resulting name and frame number to the image cache. A
 * hover animation is held by name alone and looked up again whenever the mouse enters or leaves.
 * The image cache and the animation manager are global pointers that may be null, so they are
 * tested before use.
 */
#include "engine/kvBitmapWidget.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/HitMask.h"
#include "engine/kvEngine.h"
#include "engine/kvGameLinks.h"
#include "engine/kvImageCache.h"
#include "engine/kvManager.h"
#include "engine/kvNumberText.h"
#include "platform/Debug.h"
#include "services/TextUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A row's position is its property index. SetPropertyText takes the name for its parse calls from
// here while the switches go by the constants below, so a row moved in only one of the two places
// would report a value under another property's name.
const kvPropertyInfo kBitmapProperties[] = {
    {"Top", PROPTYPE_FLOAT},
    {"Left", PROPTYPE_FLOAT},
    {"Width", PROPTYPE_INT},
    {"Height", PROPTYPE_INT},
    {"zOrder", PROPTYPE_INT},
    {"Color", PROPTYPE_COLOR},
    {"Image", PROPTYPE_STRING},
    {"HoverImage", PROPTYPE_STRING},
    {"MaskImage", PROPTYPE_STRING},
    {"OnClickCallback", PROPTYPE_STRING},
    {"IgnoreMouseClicks", PROPTYPE_INT},
    {"AdditiveBlending", PROPTYPE_INT},
    {"Visible", PROPTYPE_INT},
    {"OnMouseEnterCallback", PROPTYPE_STRING},
    {"OnMouseLeaveCallback", PROPTYPE_STRING},
    {"Rotate", PROPTYPE_FLOAT},
    {"Scale", PROPTYPE_FLOAT},
    {"TileAnimFramesCount", PROPTYPE_INT},
    {"TileAnimFrameIndex", PROPTYPE_FLOAT},
    {"TileAnimFramesLineCount", PROPTYPE_INT},
    {"TileAnimFramesList", PROPTYPE_STRING},
    {"HoverAnimation", PROPTYPE_STRING},
    {"HoverAnimationStartFrame", PROPTYPE_INT},
    {"HoverAnimationEndFrame", PROPTYPE_INT},
    {"GenerateTileFrames", PROPTYPE_INT},
    {"LangDependent", PROPTYPE_INT},
    {"Layer", PROPTYPE_INT},
    {"OnMouseDragCallback", PROPTYPE_STRING},
    {"OnMouseMoveCallback", PROPTYPE_STRING},
    {"OnMouseUpCallback", PROPTYPE_STRING},
    {"OffsetTop", PROPTYPE_FLOAT},
    {"OffsetLeft", PROPTYPE_FLOAT},
    {"PointerX", PROPTYPE_FLOAT},
    {"PointerY", PROPTYPE_FLOAT},
    {"AnimScale", PROPTYPE_FLOAT},
    {"AnimColor", PROPTYPE_COLOR},
    {"NoClipping", PROPTYPE_INT},
    // The corner fractions have always been declared as text to the editor; their values
    // are floats.
    {"Distortion1x", PROPTYPE_STRING},
    {"Distortion1y", PROPTYPE_STRING},
    {"Distortion2x", PROPTYPE_STRING},
    {"Distortion2y", PROPTYPE_STRING},
    {"Distortion3x", PROPTYPE_STRING},
    {"Distortion3y", PROPTYPE_STRING},
    {"Distortion4x", PROPTYPE_STRING},
    {"Distortion4y", PROPTYPE_STRING},
    {"ChromaKeyColor", PROPTYPE_COLOR},
    {"ChromaKeyThreshold", PROPTYPE_FLOAT},
    {"ChromaKeyAlphaAdjust", PROPTYPE_FLOAT},
    {"RotateX", PROPTYPE_FLOAT},
    {"RotateY", PROPTYPE_FLOAT},
    {"AlphaChannelIsAtRight", PROPTYPE_FLOAT},
    // Recorded by the editor as an integer track; the value is seconds.
    {"MotionBlur", PROPTYPE_INT},
    {nullptr, 0},
};

// Numbering starts at 5 because the first five rows, Top to zOrder, have no case in the switches
// and go to the common properties. Layer, OffsetTop and OffsetLeft have none either, but need
// constants to keep the count. The distortion rows take 37 to 44, so ROW_CHROMA_COLOR is 45.
enum Row {
    ROW_COLOR = 5, ROW_IMAGE, ROW_HOVER_IMAGE, ROW_MASK_IMAGE, ROW_ON_CLICK, ROW_IGNORE_MOUSE, ROW_ADDITIVE, ROW_VISIBLE,
    ROW_ON_ENTER, ROW_ON_LEAVE, ROW_ROTATE, ROW_SCALE, ROW_FRAME_COUNT, ROW_FRAME_INDEX, ROW_LINE_COUNT, ROW_FRAME_LIST,
    ROW_HOVER_ANIM, ROW_HOVER_START, ROW_HOVER_END, ROW_TILE_BLEND, ROW_LANG, ROW_LAYER, ROW_ON_DRAG, ROW_ON_MOVE,
    ROW_ON_UP, ROW_OFFSET_TOP, ROW_OFFSET_LEFT, ROW_POINTER_X, ROW_POINTER_Y, ROW_ANIM_SCALE, ROW_ANIM_COLOR,
    ROW_NO_CLIPPING, ROW_DISTORTION_FIRST, ROW_DISTORTION_LAST = ROW_DISTORTION_FIRST + 7, ROW_CHROMA_COLOR,
    ROW_CHROMA_THRESHOLD, ROW_CHROMA_ALPHA, ROW_ROTATE_X, ROW_ROTATE_Y, ROW_SPLIT_ALPHA, ROW_MOTION_BLUR,
};
// Proves only that the last constant is 51. That each constant stands at its row's place in the
// table has to be kept by hand.
static_assert(ROW_MOTION_BLUR == kvBitmapWidget::PROPERTY_COUNT - 1, "the table has 52 rows");

// The buffer holds even the largest finite double under "%f", which takes 309 digits before the
// point; snprintf would cut longer text instead of overrunning.
std::string Format(const char* format, double value) {
    char buf[512];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

std::string UpperCopy(const std::string& s) { return ToUpperAscii(s); }

} // namespace

// Size, z-order and m_Color are inherited, so they are set in the body; the widget's own fields
// take their defaults from the class definition.
kvBitmapWidget::kvBitmapWidget(const kvWidgetCreateParams* params) : kvWidgetEx<Sexy::Widget>(params, kBitmapProperties) {
    this->mWidth = 100;
    this->mHeight = 100;
    this->mZOrder = 1;
    m_Color = Sexy::Color(255, 255, 255, 255);
}

kvWidget* kvBitmapWidget::Create(const kvWidgetCreateParams* params) { return new kvBitmapWidget(params); }

// Common properties are answered first. Visible is held back from them so that it is reported from
// mVisible in the switch. An index that neither the common code nor the switch knows gives an
// empty string.
std::string kvBitmapWidget::GetPropertyText(int index) {
    std::string common;
    if (index != ROW_VISIBLE && GetCommonProperty(index, &common))
        return common;
    // The rows alternate x and y for corners 1 to 4, in the order of the array: index 40 reads
    // m_fDistortion[3], which is Distortion2y.
    if (index >= ROW_DISTORTION_FIRST && index <= ROW_DISTORTION_LAST)
        return Format("%f", m_fDistortion[index - ROW_DISTORTION_FIRST]);
    switch (index) {
    case ROW_COLOR: return FormatPropertyColorValue(m_Color.ToARGB());
    case ROW_IMAGE: return m_strImage;
    case ROW_HOVER_IMAGE: return m_strHoverImage;
    case ROW_MASK_IMAGE: return m_strMaskImage;
    case ROW_ON_CLICK: return m_strOnClick;
    // The property is the opposite of the stored flag: it reads 1 when mMouseVisible is false.
    case ROW_IGNORE_MOUSE: return FormatPropertyInt(mMouseVisible ? 0 : 1);
    case ROW_ADDITIVE: return FormatPropertyInt(m_bAdditive ? 1 : 0);
    case ROW_VISIBLE: return FormatPropertyInt(mVisible ? 1 : 0);
    case ROW_ON_ENTER: return m_strOnMouseEnter;
    case ROW_ON_LEAVE: return m_strOnMouseLeave;
    case ROW_ROTATE: return Format("%1.5f", m_fRotate);
    case ROW_SCALE: return Format("%1.5f", m_fScale);
    case ROW_FRAME_COUNT: return FormatPropertyInt(m_iFrameCount);
    case ROW_FRAME_INDEX: return Format("%1.5f", m_fFrameIndex);
    case ROW_LINE_COUNT: return FormatPropertyInt(m_iFramesPerRow);
    case ROW_FRAME_LIST: return m_strFrameList;
    case ROW_HOVER_ANIM: return m_strHoverAnimation;
    case ROW_HOVER_START: return FormatPropertyInt(m_iHoverStart);
    case ROW_HOVER_END: return FormatPropertyInt(m_iHoverEnd);
    case ROW_TILE_BLEND: return FormatPropertyInt(m_iTileBlend);
    case ROW_LANG: return FormatPropertyInt(m_bLangDependent ? 1 : 0);
    case ROW_ON_DRAG: return m_strOnMouseDrag;
    case ROW_ON_MOVE: return m_strOnMouseMove;
    case ROW_ON_UP: return m_strOnMouseUp;
    case ROW_POINTER_X: return Format("%f", m_fPointerX);
    case ROW_POINTER_Y: return Format("%f", m_fPointerY);
    case ROW_ANIM_SCALE: return Format("%f", m_fAnimScale);
    case ROW_ANIM_COLOR: return FormatPropertyColorValue(m_AnimColor.ToARGB());
    case ROW_NO_CLIPPING: return FormatPropertyInt(m_bNoClipping ? 1 : 0);
    case ROW_CHROMA_COLOR:
        return FormatPropertyColorValue(Sexy::Color(m_ChromaKey.keyR, m_ChromaKey.keyG, m_ChromaKey.keyB,
                                                    m_ChromaKey.keyA).ToARGB());
    case ROW_CHROMA_THRESHOLD: return Format("%f", m_ChromaKey.threshold);
    case ROW_CHROMA_ALPHA: return Format("%f", m_ChromaKey.alphaAdjust);
    case ROW_ROTATE_X: return Format("%f", m_fRotateX);
    case ROW_ROTATE_Y: return Format("%f", m_fRotateY);
    case ROW_SPLIT_ALPHA: return FormatPropertyInt(m_ChromaKey.splitAlpha);
    case ROW_MOTION_BLUR: return Format("%.2f", m_fMotionBlur);
    default: return std::string();
    }
}

// Each case passes the field's old value, the text and the flags to a parse or notify function and
// stores what comes back. The range check must come first, because the index is used on the
// property table straight away.
void kvBitmapWidget::SetPropertyText(int index, const std::string& value, int flags) {
    if (index < 0 || index >= PROPERTY_COUNT)
        return;
    const char* name = kBitmapProperties[index].name;
    // These four helpers bind the name, text and flags, so that a case names only its field. They
    // capture by reference and are used only within this call.
    auto flag = [&](bool old) { return ParseFlagProperty(name, value, old, flags); };
    auto str = [&](const std::string& old) { return NotifyStringChange(name, old, value, flags); };
    auto flt = [&](float old) { return ParseFloatProperty(name, value, old, flags); };
    auto num = [&](int old) { return ParseIntProperty(name, value, old, flags); };
    if (index >= ROW_DISTORTION_FIRST && index <= ROW_DISTORTION_LAST) {
        float& d = m_fDistortion[index - ROW_DISTORTION_FIRST];
        d = flt(d);
        return;
    }
    switch (index) {
    case ROW_COLOR: m_Color = ParseColorProperty(name, value, m_Color, flags); return;
    case ROW_IMAGE:
        // The name is stored before LoadImage runs, since LoadImage builds the picture name from
        // this field.
        m_strImage = str(m_strImage);
        if (IsEditorMode())
            LoadImage(flags);
        return;
    case ROW_HOVER_IMAGE: m_strHoverImage = str(m_strHoverImage); return;
    case ROW_MASK_IMAGE: m_strMaskImage = str(m_strMaskImage); return;
    case ROW_ON_CLICK: m_strOnClick = str(m_strOnClick); return;
    // Negated on the way in and on the way out, because the field says the opposite of the
    // property; a parsed true makes mMouseVisible false.
    case ROW_IGNORE_MOUSE: mMouseVisible = !flag(!mMouseVisible); return;
    case ROW_ADDITIVE: m_bAdditive = flag(m_bAdditive); return;
    case ROW_VISIBLE: {
        // The old state has to be read before SetVisible, so that outside the editor only a change
        // from hidden to shown can load, not a repeated write of the same value.
        const bool was = mVisible;
        SetVisible(flag(mVisible));
        // A video's decoder is made ready as soon as it is shown, not at its first draw.
        if (IsEditorMode() || (!was && mVisible && GetImageName().find(".ogg") != std::string::npos))
            LoadImage(flags);
        return;
    }
    case ROW_ON_ENTER: m_strOnMouseEnter = str(m_strOnMouseEnter); return;
    case ROW_ON_LEAVE: m_strOnMouseLeave = str(m_strOnMouseLeave); return;
    case ROW_ROTATE: m_fRotate = flt(m_fRotate); return;
    case ROW_SCALE: m_fScale = flt(m_fScale); return;
    case ROW_FRAME_COUNT:
        m_iFrameCount = num(m_iFrameCount);
        if (IsEditorMode())
            LoadImage(flags);
        return;
    case ROW_FRAME_INDEX: m_fFrameIndex = flt(m_fFrameIndex); return;
    case ROW_LINE_COUNT:
        m_iFramesPerRow = num(m_iFramesPerRow);
        if (IsEditorMode())
            LoadImage(flags);
        return;
    case ROW_FRAME_LIST:
        m_strFrameList = str(m_strFrameList);
        // m_FrameList is derived from the text and has to be rebuilt with every change of it.
        ParseFrameList();
        return;
    case ROW_HOVER_ANIM:
        m_strHoverAnimation = str(m_strHoverAnimation);
        // The animation dropped is the one whose name was just stored. Mouse enter and leave ask
        // the manager for it by name again, so no pointer to it is left behind here.
        if ((flags & KV_PROP_FIT_TO_IMAGE) && gAnimationManager)
            gAnimationManager->RemoveAnimationByName(m_strHoverAnimation);
        return;
    case ROW_HOVER_START: m_iHoverStart = num(m_iHoverStart); return;
    case ROW_HOVER_END: m_iHoverEnd = num(m_iHoverEnd); return;
    case ROW_TILE_BLEND: m_iTileBlend = num(m_iTileBlend); return;
    case ROW_LANG: m_bLangDependent = flag(m_bLangDependent); return;
    case ROW_ON_DRAG: m_strOnMouseDrag = str(m_strOnMouseDrag); return;
    case ROW_ON_MOVE: m_strOnMouseMove = str(m_strOnMouseMove); return;
    case ROW_ON_UP: m_strOnMouseUp = str(m_strOnMouseUp); return;
    case ROW_POINTER_X: m_fPointerX = flt(m_fPointerX); return;
    case ROW_POINTER_Y: m_fPointerY = flt(m_fPointerY); return;
    case ROW_ANIM_SCALE: m_fAnimScale = flt(m_fAnimScale); return;
    case ROW_ANIM_COLOR: m_AnimColor = ParseColorProperty(name, value, m_AnimColor, flags); return;
    case ROW_NO_CLIPPING: m_bNoClipping = flag(m_bNoClipping); return;
    case ROW_CHROMA_COLOR: {
        // The key colour is kept as four separate numbers, so it is put together as one colour for
        // parsing and then taken apart again.
        const Sexy::Color old(m_ChromaKey.keyR, m_ChromaKey.keyG, m_ChromaKey.keyB, m_ChromaKey.keyA);
        const Sexy::Color c = ParseColorProperty(name, value, old, flags);
        m_ChromaKey.keyR = c.mRed;
        m_ChromaKey.keyG = c.mGreen;
        m_ChromaKey.keyB = c.mBlue;
        m_ChromaKey.keyA = c.mAlpha;
        return;
    }
    case ROW_CHROMA_THRESHOLD: m_ChromaKey.threshold = flt(m_ChromaKey.threshold); return;
    case ROW_CHROMA_ALPHA: m_ChromaKey.alphaAdjust = flt(m_ChromaKey.alphaAdjust); return;
    case ROW_ROTATE_X: m_fRotateX = flt(m_fRotateX); return;
    case ROW_ROTATE_Y: m_fRotateY = flt(m_fRotateY); return;
    case ROW_SPLIT_ALPHA:
        // Any nonzero number is stored as 1. The editor reloads because this setting halves the
        // cell width in LoadImage.
        m_ChromaKey.splitAlpha = num(m_ChromaKey.splitAlpha) != 0 ? 1 : 0;
        if (IsEditorMode())
            LoadImage(flags);
        return;
    case ROW_MOTION_BLUR: m_fMotionBlur = flt(m_fMotionBlur); return;
    default:
        // Takes the rows without a case above, such as Top, Width, Layer and OffsetTop.
        SetCommonProperty(index, value, flags);
        return;
    }
}

int kvBitmapWidget::HandleMessage(kvMessage* message, int flags, const char* name) {
    // The message code is what makes the cast valid. The message still goes on to the base handler
    // after the drag has been applied.
    if (message->code == KVMSG_DRAG_DISTORTION_POINT)
        DragDistortionPoint(*static_cast<const kvMsgDragPoint*>(message));
    return kvWidgetEx<Sexy::Widget>::HandleMessage(message, flags, name);
}

// Language 0 uses the plain name. For language 2, "menu" becomes "menu_L2", while "intro.ogg"
// becomes "INTRO_L2.OGG": a video's suffix goes before the extension and the whole name turns to
// upper case. The last four characters are cut, so the extension has to end the name.
std::string kvBitmapWidget::GetImageName() const {
    const int language = GetLanguageIndex();
    if (!m_bLangDependent || language == 0)
        return m_strImage;
    const std::string upper = UpperCopy(m_strImage);
    if (upper.find(".OGG") != std::string::npos && upper.size() >= 4)
        return upper.substr(0, upper.size() - 4) + "_L" + IntToString(language) + ".OGG";
    return m_strImage + "_L" + IntToString(language);
}

// Returns a reference either to field or to the string behind built, so both must outlive its use.
// The first test repeats the one in the name functions, which saves a string copy when no suffix
// applies. hover must match the field passed in, because the suffixed name is made from the member
// and not from field.
const std::string& kvBitmapWidget::NameToDraw(const std::string& field, bool hover, std::string* built) const {
    if (!m_bLangDependent || GetLanguageIndex() == 0)
        return field;
    *built = hover ? GetHoverImageName() : GetImageName();
    return *built;
}

std::string kvBitmapWidget::GetHoverImageName() const {
    const int language = GetLanguageIndex();
    if (!m_bLangDependent || language == 0)
        return m_strHoverImage;
    return m_strHoverImage + "_L" + IntToString(language);
}

// The request to the cache is made even when the size is not wanted, as that is what loads the
// picture. Only with KV_PROP_FIT_TO_IMAGE does the widget take the size of one cell. Outside the
// editor a hidden video is not requested at all.
void kvBitmapWidget::LoadImage(int flags) {
    const std::string name = GetImageName();
    if (!IsEditorMode() && !mVisible && name.find(".ogg") != std::string::npos)
        return;
    if (!gImageCache)
        return;
    Sexy::MemoryImage* image = gImageCache->GetImage(name, FrameNumber(), nullptr);
    if (!image || !(flags & KV_PROP_FIT_TO_IMAGE))
        return;
    const int W = image->GetWidth(), H = image->GetHeight();
    const int c = m_iFrameCount, r = m_iFramesPerRow;
    int width = 0, height = 0;
    // A positive count means upright cells. The number of rows is rounded up: 7 frames at 4 per
    // row in a 512 x 256 sheet make (7 + 3) / 4 = 2 rows, so a cell is 128 x 128. Without a row
    // length, all frames share one row and the cell has the full height.
    if (c > 0) {
        if (r > 0) {
            width = W / r;
            height = H / ((c + r - 1) / r);
        } else {
            width = W / c;
            height = H;
        }
        // With split alpha, half of each cell's width is the alpha half, so a 128 pixel cell shows
        // a picture 64 wide.
        if (m_ChromaKey.splitAlpha)
            width /= 2;
    } else {
        // For a turned sheet the image's width gives the cell height and its height the cell
        // width: -4 frames in a 400 x 50 sheet without a row length give a widget 50 wide and 100
        // high. A count of 0 is taken as one frame, which also keeps the divisor from being zero.
        const int f = c == 0 ? 1 : -c;
        if (r > 0) {
            height = W / r;
            width = H / ((f + r - 1) / r);
        } else {
            height = W / f;
            width = H;
        }
    }
    // The new size goes through the notify calls with the same flags as the property write, and
    // what they return is stored.
    this->mWidth = NotifyIntChange("Width", this->mWidth, width, flags);
    this->mHeight = NotifyIntChange("Height", this->mHeight, height, flags);
}

// Reads one number per round, then moves to the next comma or minus; a minus makes the following
// number the end of a range. "1-3-5" gives 1, 2, 3, 4, 5, because the second range starts from the
// last value of the first. An item without digits, as between two commas, counts as 0, while a
// comma at the very end adds nothing.
void kvBitmapWidget::ParseFrameList() {
    m_FrameList.clear();
    const char* p = m_strFrameList.c_str();
    bool range = false;
    while (*p) {
        // Decimal as atoi reads it, saturated instead of wrapped when out of the int range.
        const long long wide = std::strtoll(p, nullptr, 10);
        const int n = int(std::min<long long>(INT_MAX, std::max<long long>(INT_MIN, wide)));
        // The range's start was already added as a single number, so it is taken off here and
        // added again as the first value of the loop.
        if (range && !m_FrameList.empty()) {
            const int b = m_FrameList.back();
            m_FrameList.pop_back();
            const int step = n < b ? -1 : 1;
            int count = 0;
            // Both ends are included: "8-5" gives 8, 7, 6, 5. The test for the end comes before
            // the step, so v cannot run past the int range, and "0-500" stops after 0 to 199.
            for (int v = b; count < 200; v += step) {
                m_FrameList.push_back(v);
                ++count;
                if (v == n)
                    break;
            }
        } else {
            m_FrameList.push_back(n);
        }
        // Cleared each round, so a minus applies only to the number right after it.
        range = false;
        // Skips the digits just read along with any other text up to the next separator.
        if (*p != ',')
            while (*p && *p != ',' && *p != '-')
                ++p;
        if (*p == ',' || *p == '-') {
            range = *p == '-';
            ++p;
        }
    }
}

// Does nothing for a hidden or fully transparent widget, or for a name without the video
// extension. The name is compared in upper case, so either spelling of the extension counts.
void kvBitmapWidget::UpdateVideoFrame() {
    const std::string name = GetImageName();
    if (!mVisible || m_Color.mAlpha == 0 || !gImageCache || UpperCopy(name).find(".OGG") == std::string::npos)
        return;
    const ChromaKeyParams* chroma = ChromaRequest();
    const int target = FrameNumber();
    // Each fetch moves a video at most 10 frames, so this many fetches always reach the
    // target; a stream that never gets there cannot hold the game in this loop.
    int current = -1;
    // Stays at -1, one before the first frame, when there is no controller or no decoder yet.
    if (kvVideoController* video = gImageCache->GetVideoController(ToLowerAscii(name)))
        if (video->GetDecoder())
            current = video->GetDecoder()->GetCurrentFrame();
    // A target behind the current frame is counted from the start of the stream: from frame 50 to
    // 5 the distance is 6. Going forward from 3 to 47 it is 44, which allows 44 / 10 + 2 = 6
    // fetches; the extra two cover the rounding and one last fetch to see that nothing moved.
    const int distance = target >= current ? target - current : target + 1;
    const int fetches = distance / 10 + 2;
    for (int i = 0; i < fetches; ++i) {
        // A fetch that leaves the catch-up count unchanged had nothing more to do, so the loop
        // usually ends before its limit.
        const int before = gImageCache->GetVideoCatchUpCount();
        gImageCache->GetImage(name, target, chroma);
        if (gImageCache->GetVideoCatchUpCount() == before)
            break;
    }
}

// ---- Mouse ----

void kvBitmapWidget::OnWidgetMouseDown(int x, int y, int button, int clickCount) {
    (void)clickCount;
    // Only button 0 runs the click callback, and it does so on the press, not on the release.
    if (button != 0 || m_strOnClick.empty())
        return;
    Sexy::OutputDebugFormat("kvRegisterCallback::Run( %s )\n", m_strOnClick.c_str());
    RunCallback(m_strOnClick, x, y, 0, 0);
}

// Unlike the press, a release is reported for every button, with the button and click count passed
// on.
void kvBitmapWidget::OnWidgetMouseUp(int x, int y, int button, int clickCount) {
    if (!m_strOnMouseUp.empty())
        RunCallback(m_strOnMouseUp, x, y, button, clickCount);
}

void kvBitmapWidget::OnWidgetMouseDrag(int x, int y) {
    if (!m_strOnMouseDrag.empty())
        RunCallback(m_strOnMouseDrag, x, y, 0, 0);
}

void kvBitmapWidget::OnWidgetMouseMove(int x, int y) {
    if (!m_strOnMouseMove.empty())
        RunCallback(m_strOnMouseMove, x, y, 0, 0);
}

// The callback runs first and the animation name is read after it, so a callback that changes
// HoverAnimation decides what plays now. The event carries no position: its coordinates are zeros.
void kvBitmapWidget::OnWidgetMouseEnter() {
    if (!m_strOnMouseEnter.empty())
        RunCallback(m_strOnMouseEnter, 0, 0, 0, 0);
    if (m_strHoverAnimation.empty() || !gAnimationManager)
        return;
    if (AnimationContainer* anim = gAnimationManager->GetAnimation(m_strHoverAnimation))
        anim->PlayRange(m_iHoverStart, m_iHoverEnd, true, nullptr);
}

void kvBitmapWidget::OnWidgetMouseLeave() {
    if (!m_strOnMouseLeave.empty())
        RunCallback(m_strOnMouseLeave, 0, 0, 0, 0);
    if (m_strHoverAnimation.empty() || !gAnimationManager)
        return;
    if (AnimationContainer* anim = gAnimationManager->GetAnimation(m_strHoverAnimation)) {
        // The animation is stopped before it is put back to the first hover frame, so that it
        // rests there until the next mouse enter.
        anim->Stop();
        anim->SetFrame(m_iHoverStart, 0, true);
    }
}
