/*
 * Builds the objects of a page from a template: the file is read into the page's property table,
 * and the value of one key after another becomes a scene, node, sprite, font, light or sound,
 * chosen by its type. Objects find others by name in the page, so a container has to be made
 * before what it holds, and page settings before the sprites that take defaults from them. Plain
 * lengths are scaled to the screen and clamped, while percentages are taken of the client size. A
 * template can also be merged into a page, which then gets back the identity of its first
 * template.
 */
#include "framework/TemplateLoader.h"

#include "base/Vec3.h"
#include "devices/SoundCache.h"
#include "framework/Canvas.h"
#include "framework/LanguageTable.h"
#include "framework/PropertyTable.h"
#include "framework/ValueList.h"
#include "image/BitmapFont.h"
#include "platform/KeyCode.h"
#include "platform/windows.h"
#include "resources/ResourceFiles.h"
#include "resources/UserMessages.h"
#include "scene/Chip3D.h"
#include "scene/Group3D.h"
#include "scene/Scene3D.h"
#include "scene/SceneSprite.h"
#include "scene/ScreenScale.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <memory>
#include <optional>
#include <unordered_set>

namespace quillet {

namespace {

constexpr size_t kMaxTemplateNameLength = 64;

// Lowers A to Z and leaves other characters alone, so the result does not depend on the locale.
std::u16string lowered(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t &c : out)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return out;
}

// One object line's value list with typed reads and defaults.
class ObjectKeys {
public:
    // Keeps a reference, so the list has to outlive this object; create holds both on its stack
    // for the whole build of one object.
    explicit ObjectKeys(const ValueList &list) : list(list) {}
    const std::u16string *text(std::u16string_view key) const { return list.get(key); }
    bool has(std::u16string_view key) const { return list.get(key) != nullptr; }
    int32_t integer(std::u16string_view key, int32_t fallback) const {
        const std::u16string *v = list.get(key);
        return v ? readInteger(*v) : fallback;
    }
    bool boolean(std::u16string_view key, bool fallback) const { return integer(key, fallback ? 1 : 0) != 0; }
    // The signed result lets callers pass -1 as a fallback, which lies outside the plain RGB range
    // of 0 to 0xFFFFFF.
    int32_t colour(std::u16string_view key, int32_t fallback) const {
        const std::u16string *v = list.get(key);
        return v ? int32_t(readColor(*v)) : fallback;
    }
    // The number is clamped before scaling, so that a huge value in a template cannot overflow
    // there, and again afterwards because scaling may enlarge it. The fallback comes back as it
    // is, neither scaled nor clamped: a caller with a default in design pixels has to scale it
    // first, and -1 can stand for a missing key.
    int32_t length(std::u16string_view key, int32_t fallback) const {
        const std::u16string *v = list.get(key);
        return v ? boundedLength(scaled(boundedLength(readInteger(*v)))) : fallback;
    }
    // A coordinate in picture pixels, not scaled.
    int32_t coordinate(std::u16string_view key, int32_t fallback) const {
        const std::u16string *v = list.get(key);
        return v ? boundedLength(readInteger(*v)) : fallback;
    }

private:
    const ValueList &list;
};

// "LEFT" and the other key names, or the first character of any other text.
char16_t keyOf(std::u16string_view text) {
    // The names match in capitals only: "LEFT" gives the arrow key, but "Left" gives the character
    // L. Blank text gives 0.
    text = stripBlanks(text);
    if (text == u"LEFT")
        return keycode::kLeft;
    if (text == u"UP")
        return keycode::kUp;
    if (text == u"RIGHT")
        return keycode::kRight;
    if (text == u"DOWN")
        return keycode::kDown;
    if (text == u"ENTER")
        return keycode::kEnter;
    return text.empty() ? 0 : text.front();
}

// Finds the x or y of a scene within the client area; a missing key gives 0. CENTER needs the
// final size, so the caller works out width or height first: whole 800 and size 300 give 250. A
// scene larger than the client area gets a negative position.
int32_t placement(const ObjectKeys &keys, std::u16string_view key, std::u16string_view containerKey,
                  int32_t whole, int32_t size) {
    const std::u16string *v = keys.text(key);
    if (v == nullptr)
        return 0;
    if (stripBlanks(*v) == u"CENTER")
        return (whole - size) / 2;
    int32_t at = keys.length(key, 0);
    const int32_t container = keys.length(containerKey, 0);
    // A number counts from the edge of a container centred in the client area. With whole 800 and
    // a scaled container of 640, the margin is 80, so a scaled x of 10 becomes 90.
    if (container > 0)
        at += (whole - container) / 2;
    return at;
}

// number 0 or less: the node once under its name; n: name0 (the node itself) to name(n-1) (clones).
template <typename NodeType>
void addCopies(Scene &container, const std::u16string &key, std::unique_ptr<NodeType> node, int32_t number) {
    // A page never needs more; a mistyped count must not hang the program making millions.
    number = std::min(number, kMaxCopies);
    // A number of 1 still takes the numbered path below: it makes no clones, but the node is
    // called name0 instead of name, and lines that refer to it must use that name.
    if (number <= 0) {
        container.addNode(key, std::move(node));
        return;
    }
    // The clones are taken while the node is still held here, since the move into the container
    // below leaves the pointer null. For number 3 this holds two clones, later added as name1 and
    // name2.
    std::vector<std::unique_ptr<NodeType>> copies;
    for (int32_t i = 1; i < number; ++i)
        copies.push_back(node->clone());
    container.addNode(key + u"0", std::move(node));
    for (int32_t i = 1; i < number; ++i)
        container.addNode(key + writeInteger(i), std::move(copies[size_t(i - 1)]));
}

// Makes one object per call of create and adds it to the page. The client size is the base for
// percentages, centring and scenes that give no size.
class Builder {
public:
    Builder(Canvas &page, int32_t w, int32_t h) : page(page), clientWidth(w), clientHeight(h) {}

    // Dispatches on the type, which is matched exactly apart from blanks around it. A key without
    // a value or without a type makes nothing, and a type not listed here goes to the page's own
    // hook, so a new built-in type needs its branch before that last else.
    void create(const std::u16string &key) {
        const std::optional<std::u16string> value = page.templateTable.getValue(key);
        if (!value)
            return;
        const ValueList list = page.templateTable.parseValueList(*value);
        const std::u16string *type = list.get(u"type");
        if (type == nullptr)
            return;
        const ObjectKeys keys(list);
        const std::u16string_view t = stripBlanks(*type);
        if (t == u"PageSetting")
            pageSetting(keys);
        else if (t == u"SceneSprite")
            sceneSprite(key, keys);
        else if (t == u"Sprite")
            sprite(key, keys);
        else if (t == u"BitmapFont")
            bitmapFont(key, keys);
        else if (t == u"Scene3D")
            scene3D(key, keys);
        else if (t == u"Group3D" || t == u"Chip3D")
            node3D(key, keys, t == u"Chip3D");
        else if (t == u"Fog")
            fog(keys);
        else if (t == u"Light")
            light(key, keys);
        else if (t == u"LOD")
            levels(keys);
        else if (t == u"Sound" || t == u"WaveSound")
            sound(key, keys);
        else
            page.createCustomObject(page.templateTable, key);
    }

private:
    // The present values serve as fallbacks, so a line that sets one default leaves the others.
    // Sprites read these fields while they are being made, so the settings do not reach sprites
    // made earlier. The text size stays in design pixels here and is scaled by each sprite.
    void pageSetting(const ObjectKeys &keys) {
        page.defaultTextColor = uint32_t(keys.colour(u"defaultTextColor", int32_t(page.defaultTextColor)));
        page.defaultTextColorBright =
            uint32_t(keys.colour(u"defaultTextColorBright", int32_t(page.defaultTextColorBright)));
        page.defaultTextSize = keys.integer(u"defaultTextSize", page.defaultTextSize);
    }

    struct Placement {
        int32_t x = 0, y = 0, width = 0, height = 0;
        Texture *background = nullptr;
    };

    // Works out the rectangle and background shared by both kinds of scene. The size comes before
    // the position because CENTER depends on it, and a missing width or height means the full
    // client area.
    Placement place(const ObjectKeys &keys) {
        Placement p;
        const std::u16string *w = keys.text(u"width");
        const std::u16string *h = keys.text(u"height");
        p.width = w ? templateLength(*w, clientWidth) : clientWidth;
        p.height = h ? templateLength(*h, clientHeight) : clientHeight;
        p.x = placement(keys, u"x", u"containerWidth", clientWidth, p.width);
        p.y = placement(keys, u"y", u"containerHeight", clientHeight, p.height);
        if (const std::u16string *file = keys.text(u"bkgTexture"))
            p.background = page.imageCache->get(page.templateFolder, stripBlanks(*file), false, false);
        return p;
    }

    void sceneCommon(Scene &scene, const std::u16string &key, const ObjectKeys &keys) {
        scene.setName(key);
        scene.visible = keys.boolean(u"visible", true);
        scene.buffered = keys.boolean(u"buffered", false);
        scene.transparentColor = uint32_t(keys.colour(u"transparentColor", 0));
    }

    void scene3D(const std::u16string &key, const ObjectKeys &keys) {
        const Placement p = place(keys);
        auto scene = Scene3D::create(p.x, p.y, p.width, p.height, keys.colour(u"bkgColor", -1), p.background);
        sceneCommon(*scene, key, keys);
        scene->ambient = uint32_t(keys.colour(u"ambient", int32_t(scene->ambient)));
        // The scene that provides the depth must already be in the page. An unknown name or a
        // scene of another kind gives null through the cast, and this scene cannot find itself
        // because it is added only below.
        if (const std::u16string *source = keys.text(u"zBufferProviderScene"))
            scene->depthSource = dynamic_cast<Scene3D *>(page.findScene(stripBlanks(*source)));
        page.addScene(std::move(scene));
    }

    // Gives null for a missing container key, an unknown name or a scene that is not a Scene3D;
    // the callers then leave their object out.
    Scene3D *scene3DNamed(const ObjectKeys &keys) {
        const std::u16string *name = keys.text(u"container");
        return name ? dynamic_cast<Scene3D *>(page.findScene(stripBlanks(*name))) : nullptr;
    }

    void node3D(const std::u16string &key, const ObjectKeys &keys, bool chip) {
        const float radius = keys.text(u"radius") ? readFloat(*keys.text(u"radius")) : 1.0f;
        std::unique_ptr<Group3D> node;
        if (chip) {
            Texture *picture = nullptr, *alpha = nullptr;
            if (const std::u16string *file = keys.text(u"texture"))
                picture = page.imageCache->get(page.templateFolder, stripBlanks(*file), true, false);
            if (const std::u16string *file = keys.text(u"alpha"))
                alpha = page.imageCache->get(page.templateFolder, stripBlanks(*file), true, false);
            // Width and height are read as plain integers, not as lengths, so the size of a chip
            // does not change with the screen scale.
            node = Chip3D::create(radius, float(keys.integer(u"width", 1)), float(keys.integer(u"height", 1)),
                                  keys.integer(u"orientation", 2), picture, alpha,
                                  keys.boolean(u"mirror", false));
        } else {
            const std::u16string *file = keys.text(u"model");
            const NameFilters filters = filtersOf(keys);
            if (file != nullptr)
                node = Group3D::loadModel(*page.modelCache, page.templateFolder, stripBlanks(*file), radius,
                                          page.imageCache.get(), filters, std::nullopt);
            // A group without a model, or whose model did not load, becomes an empty node. It
            // still takes its name in the scene, so a LOD line can find it and attach models.
            if (!node)
                node = std::make_unique<Group3D>();
        }
        node->visible = keys.boolean(u"visible", true);
        node->setDetailLevel(detailLevelFromNumber(keys.integer(u"detailLevel", 1)));
        node->setEnvironmentEnabled(keys.boolean(u"environmentEnabled", true));
        node->billboard = billboardModeFromNumber(keys.integer(u"billboard", 0));
        node->cullingPolicy = cullingPolicyFromNumber(keys.integer(u"cullingPolicy", 1));
        // The container is looked up last, so a node without one has already had its pictures or
        // model requested; it is then dropped with its pointer.
        Scene3D *container = scene3DNamed(keys);
        if (container == nullptr)
            return;
        addCopies(*container, key, std::move(node), keys.integer(u"number", 0));
    }

    static NameFilters filtersOf(const ObjectKeys &keys) {
        NameFilters filters;
        if (const std::u16string *v = keys.text(u"wantedObjectsWhenNormalize"))
            filters.wanted = *v;
        if (const std::u16string *v = keys.text(u"unwantedObjectsWhenNormalize"))
            filters.unwanted = *v;
        return filters;
    }

    // Attaches a series of models to a node that exists already, found by its full name: a node
    // made with a number is reached as name0, name1 and so on. Any Group3D will do, chips
    // included.
    void levels(const ObjectKeys &keys) {
        const std::u16string *target = keys.text(u"container");
        const std::u16string *files = keys.text(u"model");
        if (target == nullptr || files == nullptr)
            return;
        auto *node = dynamic_cast<Group3D *>(page.findNode(stripBlanks(*target)));
        if (node == nullptr)
            return;
        const float radius = keys.text(u"radius") ? readFloat(*keys.text(u"radius")) : 1.0f;
        const float segment = keys.text(u"segment") ? readFloat(*keys.text(u"segment")) : 1.0f;
        const int32_t count = keys.integer(u"levelNum", 1);
        const NameFilters filters = filtersOf(keys);
        std::vector<std::unique_ptr<Group3D>> models;
        for (const std::u16string &file : levelModelNames(*files)) {
            // levelNum limits how many of the listed files are loaded. It defaults to 1, so a
            // longer list without levelNum yields one level, and 0 or less attaches an empty list.
            if (int32_t(models.size()) >= count)
                break;
            auto model = Group3D::loadModel(*page.modelCache, page.templateFolder, file, radius,
                                            page.imageCache.get(), filters, std::nullopt);
            // Either the whole series is attached or none of it: returning here frees the models
            // loaded so far and leaves the node as it was.
            if (!model)
                return; // the model loader has told of the file
            model->setDetailLevel(detailLevelFromNumber(keys.integer(u"detailLevel", 1)));
            models.push_back(std::move(model));
        }
        node->attachLevels(std::move(models), segment);
    }

    void sound(const std::u16string &key, const ObjectKeys &keys) {
        const std::u16string *file = keys.text(u"src");
        if (file == nullptr)
            return;
        std::u16string name(stripBlanks(*file));
        SoundResource *resource = page.soundLoader->loadSound(page.templateFolder, name);
        if (resource == nullptr)
            return;
        // The page's cache owns the sound; the table only names it, so a shared file is one object.
        page.sounds[key] = std::shared_ptr<SoundResource>(std::shared_ptr<void>(), resource);
    }

    void fog(const ObjectKeys &keys) {
        Scene3D *container = scene3DNamed(keys);
        if (container == nullptr)
            return;
        Fog value;
        value.front = keys.integer(u"front", 100);
        value.back = keys.integer(u"back", 200);
        value.colour = uint32_t(keys.colour(u"color", 0xFFFFFF));
        container->setFog(value);
    }

    void light(const std::u16string &key, const ObjectKeys &keys) {
        Scene3D *container = scene3DNamed(keys);
        if (container == nullptr)
            return;
        // The light points down the y axis unless dir holds a readable vector; text that cannot be
        // parsed keeps this default.
        Vec3 direction(0, -1, 0);
        if (const std::u16string *dir = keys.text(u"dir"))
            direction = parseVec3(*dir).value_or(direction);
        container->addLight(key, Light::make(direction, uint32_t(keys.colour(u"color", 0xFFFFFF))));
    }

    void sceneSprite(const std::u16string &key, const ObjectKeys &keys) {
        const Placement p = place(keys);
        const int32_t x = p.x, y = p.y, width = p.width, height = p.height;
        Texture *background = p.background;
        // These offsets serve as fallbacks for those of the index text below. They are scaled
        // already, which suits length because it returns a fallback unchanged.
        const int32_t offX = keys.length(u"indexOffsetX", 0), offY = keys.length(u"indexOffsetY", 0);
        auto scene = std::make_unique<SceneSprite>(
            x, y, width, height, keys.colour(u"bkgColor", -1), background,
            uint32_t(keys.colour(u"indexTextColor", 0xFFFF00)),
            std::max(12, keys.length(u"indexTextSize", scaled(14))), keys.length(u"indexTextOffsetX", offX),
            keys.length(u"indexTextOffsetY", offY), keys.integer(u"navigationMode", 0));
        sceneCommon(*scene, key, keys);
        page.addScene(std::move(scene));
    }

    // Builds the sprite in full before looking for its container. The GUI type is settled first,
    // since it decides what guiString holds (a checkbox group, a link target, or the limit and
    // prompt of an edit box) and whether text is underlined by default.
    void sprite(const std::u16string &key, const ObjectKeys &keys) {
        const bool sized = keys.has(u"width") && keys.has(u"height");
        auto made = std::make_unique<Sprite>(keys.length(u"x", 0), keys.length(u"y", 0),
                                             keys.length(u"width", -1), keys.length(u"height", -1));
        Sprite &s = *made;
        const std::u16string gui = keys.text(u"GUIType") ? lowered(stripBlanks(*keys.text(u"GUIType"))) : u"";
        s.guiType = gui == u"button"      ? GuiType::Button
                    : gui == u"checkbox"  ? GuiType::CheckBox
                    : gui == u"hyperlink" ? GuiType::Hyperlink
                    : gui == u"tiplink"   ? GuiType::TipLink
                    : gui == u"editbox"   ? GuiType::EditBox
                                          : GuiType::Plain;
        const bool link = s.guiType == GuiType::Hyperlink || s.guiType == GuiType::TipLink;
        if (s.guiType == GuiType::CheckBox) {
            if (const std::u16string *group = keys.text(u"group"))
                s.guiString = *group;
            s.persistent = keys.boolean(u"persistent", false);
        } else if (link) {
            if (const std::u16string *href = keys.text(u"href"))
                s.guiString = *href;
        }
        // The language table goes first, and the text key fills in when there is no LTID or its
        // entry is missing or empty, so a template can carry a text for languages without a
        // translation.
        std::optional<std::u16string> text;
        if (const std::u16string *id = keys.text(u"LTID"))
            text = languageText(stripBlanks(*id));
        if (!text || text->empty())
            text = keys.text(u"text") ? std::optional(*keys.text(u"text")) : std::nullopt;
        // An edit box is set up even without text, because its length limit and prompt have to be
        // stored in guiString anyway.
        if (s.guiType == GuiType::EditBox)
            editBoxText(s, text.value_or(u""), keys);
        else if (text)
            s.setText(*text, false);
        if (const std::u16string *face = keys.text(u"textFont"))
            s.setFontName(*face);
        // The minimum of 12 applies after scaling, so text stays legible on small screens even if
        // the template asks for less.
        s.textSize = std::max(12, keys.length(u"textSize", scaled(page.defaultTextSize)));
        s.textItalic = keys.boolean(u"textItalic", false);
        s.textUnderline = keys.boolean(u"textUnderline", link);
        s.textWeight = keys.boolean(u"textBold", false) ? 700 : 400;
        s.textOffsetX = keys.length(u"textOffsetX", 0);
        s.textOffsetY = keys.length(u"textOffsetY", 0);
        s.textFormatted = keys.boolean(u"textFormatted", true);
        if (const std::u16string *align = keys.text(u"textAlignment")) {
            const std::u16string_view a = stripBlanks(*align);
            // A word other than these three keeps the alignment the sprite was constructed with.
            s.textAlignment = a == u"CENTER" ? 1 : a == u"RIGHT" ? 2 : a == u"LEFT" ? 0 : s.textAlignment;
        }
        s.textColor = uint32_t(keys.colour(u"textColor", int32_t(page.defaultTextColor)));
        s.textColorBright = uint32_t(keys.colour(u"textColorBright", int32_t(page.defaultTextColorBright)));
        if (const std::u16string *font = keys.text(u"BitmapFontNormal"))
            s.bitmapFont = page.findFont(std::u16string(stripBlanks(*font)));
        // The bright look falls back to the normal one, here for the font and below for the colour
        // and frame, so a template need name only what changes. Fonts are found by name and must
        // have been made earlier.
        s.bitmapFontBright = s.bitmapFont;
        if (const std::u16string *font = keys.text(u"BitmapFontBright"))
            s.bitmapFontBright = page.findFont(std::u16string(stripBlanks(*font)));
        s.visible = keys.boolean(u"visible", true);
        s.color = keys.colour(u"color", -1);
        s.colorBright = keys.colour(u"colorBright", s.color);
        s.frame = keys.colour(u"frame", -1);
        s.frameBright = keys.colour(u"frameBright", s.frame);
        s.status = keys.integer(u"status", 0);

        Texture *normal = nullptr, *bright = nullptr;
        if (const std::u16string *file = keys.text(u"texture"))
            normal = page.imageCache->get(page.templateFolder, stripBlanks(*file), false, false);
        const std::u16string *brightFile = keys.text(u"textureBright");
        // The key bright is a second spelling, read only when textureBright is absent.
        if (brightFile == nullptr)
            brightFile = keys.text(u"bright");
        if (brightFile != nullptr)
            bright = page.imageCache->get(page.templateFolder, stripBlanks(*brightFile), false, false);
        s.setTextures(normal, bright, keys.coordinate(u"clipX", -1), keys.coordinate(u"clipY", -1),
                      keys.coordinate(u"clipW", -1), keys.coordinate(u"clipH", -1));
        const bool animate = keys.boolean(u"animationEnabled", true);
        // The flag belongs to the texture, not to the sprite, so sprites given the same texture
        // share it and the last one made decides. A picture with a single frame is never marked as
        // animated.
        for (Texture *t : {normal, bright})
            if (t != nullptr)
                t->animated = animate && t->frameCount() > 1;
        if (!sized && (normal != nullptr || bright != nullptr)) {
            // Picture sizes are design pixels.
            s.width = scaled(s.width);
            s.height = scaled(s.height);
        }
        if (keys.boolean(u"normalizeTexture", false))
            s.fitTextures();

        SceneSprite *container = nullptr;
        if (const std::u16string *name = keys.text(u"container"))
            container = dynamic_cast<SceneSprite *>(page.findScene(stripBlanks(*name)));
        // Index keys are read only for a container in navigation mode 0; in other modes the sprite
        // keeps the index values it was constructed with.
        if (container != nullptr && container->navigationMode == 0) {
            const std::u16string *index = keys.text(u"index");
            if (index != nullptr) {
                s.index = keyOf(*index);
                s.index2 = s.index;
                const std::u16string *index2 = keys.text(u"index2");
                // A second index is taken only beside a single character from 0 to Z. The length
                // test keeps out names such as LEFT, whose key code could fall in that range. With
                // index A and index2 b, the sprite gets A and B; with index a, index2 is ignored
                // and both are a.
                const bool plainIndex = s.index >= u'0' && s.index <= u'Z' && stripBlanks(*index).size() == 1;
                if (index2 != nullptr && plainIndex) {
                    s.index2 = keyOf(*index2);
                    if (s.index2 >= u'a' && s.index2 <= u'z')
                        s.index2 = char16_t(s.index2 - u'a' + u'A');
                }
            }
            s.indexOffsets = packOffsets(keys.length(u"indexOffsetX", 0), keys.length(u"indexOffsetY", 0));
        }
        if (container == nullptr)
            return; // made, but placed nowhere
        // The pointer stays valid after the move below, because only ownership of the sprite
        // passes on. With a number, the focus is on name0, the original. If several sprites ask
        // for the focus, the last one made gets it.
        if (keys.boolean(u"defaultFocus", false))
            container->focused = &s;
        addCopies(*container, key, std::move(made), keys.integer(u"number", 0));
    }

    // "Name (Enter your name)" shows "Name" and prompts with the part in parentheses; without one the
    // prompt is the title. The box remembers its length limit (negative: no empty entry) and prompt.
    static void editBoxText(Sprite &s, std::u16string_view text, const ObjectKeys &keys) {
        std::u16string prompt = keys.text(u"title") ? *keys.text(u"title") : u"";
        const size_t open = text.find(u'(');
        if (open != std::u16string_view::npos) {
            s.setText(stripBlanks(text.substr(0, open)), false);
            prompt.clear();
            // Parentheses are dropped wherever they occur from the first one on, and text after
            // the closing one joins the prompt: "Name (a) b" prompts with "a b". The title is not
            // used in this case.
            for (char16_t c : text.substr(open))
                if (c != u'(' && c != u')')
                    prompt.push_back(c);
            // The stripped view points into prompt itself, so a new string is built from it before
            // the assignment.
            prompt = std::u16string(stripBlanks(prompt));
        } else {
            s.setText(text, false);
        }
        // At least 1, since a limit of 0 would look the same with either sign, and the sign
        // carries allowEmpty.
        const int32_t maxLength = std::max(1, keys.integer(u"maxLength", 20));
        const bool allowEmpty = keys.boolean(u"allowEmpty", true);
        // With the defaults, "Name (Enter your name)" stores "20,Enter your name"; with allowEmpty
        // 0 it stores "-20,Enter your name". The number stands first, so the first comma ends it
        // even if the prompt has commas of its own.
        s.guiString = writeInteger(allowEmpty ? maxLength : -maxLength) + u"," + prompt;
    }

    void bitmapFont(const std::u16string &key, const ObjectKeys &keys) {
        // The first font under a name stays: a merged template that defines it again does not
        // replace it, and sprites already using it keep their look.
        if (page.findFont(key) != nullptr)
            return;
        const std::u16string *file = keys.text(u"bitmap");
        if (file == nullptr)
            return;
        const std::u16string path = joinPath(page.templateFolder, stripBlanks(*file));
        std::shared_ptr<BitmapFont> font =
            BitmapFont::create(path, keys.integer(u"columns", 0), keys.integer(u"rows", 0),
                               keys.integer(u"caseConvertion", 1), keys.integer(u"startCode", 32));
        page.fonts[key] = std::move(font);
    }

    Canvas &page;
    int32_t clientWidth, clientHeight;
};

} // namespace

int32_t templateLength(std::u16string_view text, int32_t whole) {
    if (text.find(u'%') != std::u16string_view::npos) {
        // The percentage is of the unscaled whole, and the added half rounds a positive length to
        // the nearest pixel: 67% of 101 is 67.67, which gives 68. Clamping in double comes before
        // the cast, because converting a value outside the int32_t range is undefined.
        const double length = double(whole) * readInteger(text) * 0.01 + 0.5;
        return int32_t(std::clamp(length, double(-kMaxTemplateLength), double(kMaxTemplateLength)));
    }
    return boundedLength(scaled(boundedLength(readInteger(text))));
}

// Takes 64 bits so that a wider result is clamped before it is narrowed.
int32_t boundedLength(int64_t length) {
    return int32_t(std::clamp<int64_t>(length, -kMaxTemplateLength, kMaxTemplateLength));
}

// Returns false for an empty folder or name, before the page is touched, and for a file that
// cannot be loaded. In the second case a page being replaced has already been cleared, while a
// merge gets its first template's identity back.
bool loadTemplateObjects(Canvas &page, const std::u16string &folder, const std::u16string &fileName,
                         bool useVariant, bool replace, int32_t clientWidth, int32_t clientHeight,
                         ProgressSink *progress) {
    if (folder.empty() || fileName.empty())
        return false;
    const bool previousVariant = page.useVariant;
    page.useVariant = useVariant;
    // The text defaults start afresh for each template, merged ones included, so the settings of
    // an earlier file do not carry over to the sprites made now.
    page.defaultTextSize = 16;
    page.defaultTextColor = 0xFFFFFF;
    page.defaultTextColorBright = 0xFFFFFF;
    std::u16string previousFolder, previousName;
    if (replace) {
        page.clearPage();
    } else {
        previousFolder = page.templateFolder;
        previousName = page.templateName;
    }
    page.templateFolder = folder.substr(0, 260);
    page.templateName = fileName.substr(0, kMaxTemplateNameLength);
    // After a merge the page is still its first template: saveTemplate writes that file (with what
    // the merge added), and links keep opening their templates in the page's screen-shape variant.
    const auto restoreFirstTemplate = [&] {
        if (replace || previousName.empty())
            return;
        page.templateFolder = previousFolder;
        page.templateName = previousName;
        page.useVariant = previousVariant;
        page.templateTable.setFileName(previousFolder, previousName, previousVariant);
    };
    std::vector<std::u16string> fileKeys;
    if (!page.templateTable.load(page.templateFolder, page.templateName, useVariant, &fileKeys)) {
        const std::u16string path = joinPath(folder, fileName);
        showUserMessage(fileMessage(u"Can not find the template file: " + platform::shownPath(path) + u".",
                                    u"template file", path, page.templateTable.loadFailure()),
                        u"Error", MessageIcon::Error);
        restoreFirstTemplate();
        return false;
    }
    Builder builder(page, clientWidth, clientHeight);
    // The keys are copied out, so the loop below does not walk the table while objects are being
    // made from it. Comments and blank lines are kept in the table as keys too and have to be left
    // out.
    std::vector<std::u16string> keys;
    for (const std::u16string &k : page.templateTable.keys())
        if (!PropertyTable::isCommentKey(k) && !PropertyTable::isBlankLineKey(k))
            keys.push_back(k);
    // Looked up once per key: a search through lists here made a template of many keys take minutes.
    const std::unordered_set<std::u16string> inThisFile(fileKeys.begin(), fileKeys.end());
    const size_t n = keys.size();
    for (size_t i = 0; i < n; ++i) {
        const std::u16string &key = keys[i];
        // An object an earlier template made is made again only when this file names it.
        if (!page.createdNames.insert(key).second && !inThisFile.contains(key))
            continue;
        builder.create(key);
        if (progress != nullptr)
            progress->progress(u"Load " + key.substr(0, 20), fileName, int(i * 100 / n));
    }
    if (progress != nullptr)
        progress->progress(u"Load", fileName, 100);
    // The page is told while it still carries the folder, name and variant of the template just
    // loaded; they are restored only at the end.
    page.onTemplateLoaded();
    // Sprites set the focus directly while being made, so the listeners hear of it here, once the
    // objects exist. The new focus may be null, and a merge also notifies scenes that were there
    // before.
    for (const auto &scene : page.sceneList())
        if (auto *sprites = dynamic_cast<SceneSprite *>(scene.get()); sprites && sprites->focusListener)
            sprites->focusListener->focusMoved(nullptr, sprites->focused);
    restoreFirstTemplate();
    return true;
}

} // namespace quillet
