#include "platform/render/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/text_mesh.h"

namespace dw {
namespace {

std::string FindWithFontconfig() {
  std::string found;
  if (!FcInit()) return found;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei"));
  if (!pattern) return found;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    // fontconfig always answers with something; only take it when it is the family asked for,
    // or at least a font that covers Chinese.
    bool isWqy = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                 std::strstr(reinterpret_cast<const char*>(family), "WenQuanYi") != nullptr;
    FcLangSet* langs = nullptr;
    bool hasChinese = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                      FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual;
    if ((isWqy || hasChinese) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
      found = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

std::string FindFont() {
  std::string path = FindWithFontconfig();
  std::error_code ec;
  if (!path.empty() && std::filesystem::exists(path, ec)) return path;
  static const char* const kKnown[] = {
      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
      "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
      "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  };
  for (const char* p : kKnown)
    if (std::filesystem::exists(p, ec)) return p;
  return {};
}

struct FontStore {
  std::mutex mutex;
  bool ttfReady = false;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::set<std::string> reported;

  TTF_Font* Open(const std::string& requested, int size) {
    std::string path = requested.empty() ? Fonts::DefaultFontPath() : requested;
    size = std::clamp(size, 4, 512);
    auto key = std::make_pair(path, size);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    if (!ttfReady) {
      if (TTF_Init() != 0) {
        if (reported.insert("ttf").second) Log("text: SDL_ttf did not start: {}", TTF_GetError());
        return nullptr;
      }
      ttfReady = true;
    }
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFontIndex(path.c_str(), size, 0);
    if (!font) {
      if (reported.insert(path).second)
        Log("text: cannot open font \"{}\" ({}); text is not drawn",
            path.empty() ? std::string("(no CJK font installed)") : path, TTF_GetError());
    }
    fonts[key] = font;
    return font;
  }
};

FontStore& Store() {
  static FontStore store;
  return store;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

const std::string& Fonts::DefaultFontPath() {
  static const std::string path = FindFont();
  return path;
}

Vec2 Fonts::Measure(std::string_view text, int pixelSize, const std::string& fontPath) {
  FontStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  TTF_Font* font = s.Open(fontPath, pixelSize);
  if (!font) return Vec2(0.0f);
  int lineHeight = TTF_FontLineSkip(font);
  int width = 0;
  auto lines = SplitLines(text);
  for (std::string_view line : lines) {
    int w = 0, h = 0;
    std::string l(line);
    if (!l.empty() && TTF_SizeUTF8(font, l.c_str(), &w, &h) == 0) width = std::max(width, w);
  }
  return Vec2(static_cast<float>(width), static_cast<float>(lineHeight * static_cast<int>(lines.size())));
}

TexturePtr Fonts::Rasterize(std::string_view text, int pixelSize, TextAlignment alignment,
                            const std::string& fontPath) {
  if (text.empty()) return nullptr;
  FontStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  TTF_Font* font = s.Open(fontPath, pixelSize);
  if (!font) return nullptr;
  int lineHeight = TTF_FontLineSkip(font);
  std::vector<SDL_Surface*> surfaces;
  int width = 1;
  for (std::string_view line : SplitLines(text)) {
    SDL_Surface* rendered = nullptr;
    std::string l(line);
    if (!l.empty()) rendered = TTF_RenderUTF8_Blended(font, l.c_str(), SDL_Color{255, 255, 255, 255});
    SDL_Surface* converted = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (converted) width = std::max(width, converted->w);
    surfaces.push_back(converted);
  }
  int height = std::max(1, lineHeight * static_cast<int>(surfaces.size()));
  auto texture = std::make_shared<Texture>(width, height);
  auto& px = texture->pixels();
  for (size_t i = 0; i < px.size(); i += 4) px[i + 3] = 0;
  for (size_t li = 0; li < surfaces.size(); ++li) {
    SDL_Surface* surf = surfaces[li];
    if (!surf) continue;
    int x0 = 0;
    if (alignment == TextAlignment::Center) x0 = (width - surf->w) / 2;
    else if (alignment == TextAlignment::Right) x0 = width - surf->w;
    int y0 = static_cast<int>(li) * lineHeight;
    SDL_LockSurface(surf);
    for (int y = 0; y < surf->h && y0 + y < height; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(surf->pixels) + y * surf->pitch;
      std::memcpy(&px[(static_cast<size_t>(y0 + y) * width + x0) * 4], row, static_cast<size_t>(surf->w) * 4);
    }
    SDL_UnlockSurface(surf);
    SDL_FreeSurface(surf);
  }
  texture->wrap = TextureWrap::Clamp;
  texture->name = "text";
  texture->MarkChanged();
  return texture;
}

void Fonts::CloseAll() {
  FontStore& s = Store();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (auto& [key, font] : s.fonts)
    if (font) TTF_CloseFont(font);
  s.fonts.clear();
}

}  // namespace dw
