/*
 * Turns a JSON animation plan into one standalone SVG document per frame. buildSheetPlan lays each
 * entry over the defaults, spreads it over count steps, blends its keys at the eased time and
 * hands the resulting properties to Builder::frame. That method builds the layers from template
 * sources and nests them in filter and transform groups. One Builder serves the whole plan: its
 * cache and source set fill up as layers name files, and its running id counter keeps generated
 * ids distinct across layers and frames.
 */
#include "SheetPlan.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>

#include "Raster.h"
#include "Template.h"

namespace kelvarro::assetgen {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string num(double v) {
    return formatNumber(v);
}

// Each curve maps 0 to 0 and 1 to 1. At t = 0.25, in gives 0.0625, out gives 0.4375 and inout
// gives 0.15625.
double easeValue(const std::string& ease, double t) {
    if (ease == "in") {
        return t * t;
    }
    if (ease == "out") {
        return 1 - (1 - t) * (1 - t);
    }
    if (ease == "inout") {
        return t * t * (3 - 2 * t);
    }
    if (ease == "linear" || ease.empty()) {
        return t;
    }
    throw AssetError("unknown ease \"" + ease + "\"");
}

// Blends two JSON values key by key: numbers are interpolated, other values are taken from `to`
// once t passes one half.
json blend(const json& from, const json& to, double t) {
    if (from.is_number() && to.is_number()) {
        return from.get<double>() + (to.get<double>() - from.get<double>()) * t;
    }
    if (from.is_object() && to.is_object()) {
        json out = from;
        for (auto it = to.begin(); it != to.end(); ++it) {
            // A key found only in the later value applies from the start of the segment. One found
            // only in the earlier value stays, since out begins as a copy of it.
            out[it.key()] = from.contains(it.key()) ? blend(from[it.key()], it.value(), t) : it.value();
        }
        return out;
    }
    return t < 0.5 ? from : to;
}

// Objects are merged key by key at every depth, while arrays and plain values replace what was
// there. An entry can thus change one var of the defaults, but its layers list replaces the
// default list whole.
void mergeInto(json& base, const json& over) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (it.value().is_object() && base.contains(it.key()) && base[it.key()].is_object()) {
            mergeInto(base[it.key()], it.value());
        } else {
            base[it.key()] = it.value();
        }
    }
}

double get(const json& p, const char* key, double fallback) {
    return p.contains(key) ? p[key].get<double>() : fallback;
}
std::string getText(const json& p, const char* key, const std::string& fallback) {
    return p.contains(key) ? p[key].get<std::string>() : fallback;
}

// Prefixes every id of an inlined source so that several sources can share one document.
std::string prefixIds(const std::string& svg, const std::string& prefix) {
    // References have to be renamed along with the ids, or they would point at nothing. With
    // prefix L3_, id="a" becomes id="L3_a" and url(#a) becomes url(#L3_a). The href pattern also
    // matches the tail of xlink:href.
    static const std::regex ids(R"(\bid=\"([^\"]+)\")");
    static const std::regex urls(R"(url\(#([^)]+)\))");
    static const std::regex hrefs(R"(href=\"#([^\"]+)\")");
    std::string out = std::regex_replace(svg, ids, "id=\"" + prefix + "$1\"");
    out = std::regex_replace(out, urls, "url(#" + prefix + "$1)");
    return std::regex_replace(out, hrefs, "href=\"#" + prefix + "$1\"");
}

// An XML declaration is not allowed inside another document, so everything before the root tag is
// dropped.
std::string stripProlog(const std::string& svg, const std::string& name) {
    const size_t root = svg.find("<svg");
    if (root == std::string::npos) {
        throw AssetError(name + ": no <svg> root element");
    }
    return svg.substr(root);
}

// State shared by all frames of one plan. Width and height must be set before layer or frame runs,
// because they fix the canvas and the centre that layers are placed around.
struct Builder {
    fs::path folder;
    double width = 0;
    double height = 0;
    std::set<fs::path> sources;
    std::map<fs::path, std::string> cache;
    int idCounter = 0;

    // Canonical paths let different spellings of one file share a cache entry, so it is read once.
    // The returned reference stays valid while more files are added, because std::map does not
    // move its elements.
    const std::string& source(const std::string& relative) {
        const fs::path file = fs::weakly_canonical(folder / relative);
        auto found = cache.find(file);
        if (found == cache.end()) {
            sources.insert(file);
            found = cache.emplace(file, stripProlog(readText(file), file.string())).first;
        }
        return found->second;
    }

    // Filters for outline, bevel, shadow, colour, blur and glow; returns the id or "" for none.
    std::string styleFilter(const json& p, std::string& defs) {
        const double outline = get(p, "outline", 0);
        const double bevel = get(p, "bevel", 0);
        const double shadow = get(p, "shadow", 0);
        if (outline <= 0 && bevel <= 0 && shadow <= 0) {
            return "";
        }
        const std::string id = "kvfx" + std::to_string(idCounter++);
        std::ostringstream f;
        f << "<filter id=\"" << id << "\" x=\"-25%\" y=\"-25%\" width=\"150%\" height=\"150%\" "
          << "color-interpolation-filters=\"sRGB\">";
        // The thick result feeds both the outline and the shadow, so it is made even when outline
        // is 0. The floor of 0.01 replaces a zero radius, which in SVG 1.1 disables the primitive
        // and leaves an empty result.
        f << "<feMorphology in=\"SourceAlpha\" operator=\"dilate\" radius=\"" << num(std::max(outline, 0.01))
          << "\" result=\"thick\"/>";
        f << "<feFlood flood-color=\"" << getText(p, "outlineColor", "#1e0f05") << "\"/>"
          << "<feComposite in2=\"thick\" operator=\"in\" result=\"outline\"/>";
        std::string top = "SourceGraphic";
        if (bevel > 0) {
            f << "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"" << num(get(p, "bevelSize", 3))
              << "\" result=\"soft\"/>"
              << "<feSpecularLighting in=\"soft\" surfaceScale=\"5\" specularConstant=\"" << num(bevel)
              << "\" specularExponent=\"24\" lighting-color=\"#ffffff\" result=\"shine\">"
              << "<feDistantLight azimuth=\"225\" elevation=\"42\"/></feSpecularLighting>"
              << "<feComposite in=\"shine\" in2=\"SourceAlpha\" operator=\"in\" result=\"shineIn\"/>"
              << "<feComposite in=\"SourceGraphic\" in2=\"shineIn\" operator=\"arithmetic\" k1=\"0\" "
                 "k2=\"1\" "
                 "k3=\"1\" k4=\"0\" result=\"lit\"/>";
            top = "lit";
        }
        if (shadow > 0) {
            f << "<feGaussianBlur in=\"thick\" stdDeviation=\"2.5\" result=\"sb\"/>"
              << "<feOffset in=\"sb\" dx=\"0\" dy=\"" << num(get(p, "shadowOffset", 3))
              << "\" result=\"so\"/>"
              << "<feComponentTransfer in=\"so\" result=\"shadow\"><feFuncA type=\"linear\" slope=\""
              << num(shadow) << "\"/></feComponentTransfer>";
        }
        // Merge nodes stack from the bottom up, so the shadow lies under the outline and the
        // outline under the picture.
        f << "<feMerge>";
        if (shadow > 0) {
            f << "<feMergeNode in=\"shadow\"/>";
        }
        if (outline > 0) {
            f << "<feMergeNode in=\"outline\"/>";
        }
        f << "<feMergeNode in=\"" << top << "\"/></feMerge></filter>";
        defs += f.str();
        return id;
    }

    // Returns an empty id when every setting is neutral. Each stage reads the result named by in,
    // so any subset chains in the order hue, saturation, brightness, blur. With hue 0 and saturate
    // 0.5, the saturation matrix reads SourceGraphic directly.
    std::string colorFilter(const json& p, std::string& defs) {
        const double hue = get(p, "hue", 0);
        const double saturate = get(p, "saturate", 1);
        const double brightness = get(p, "brightness", 1);
        const double blurX = get(p, "blurX", 0);
        const double blurY = get(p, "blurY", 0);
        if (hue == 0 && saturate == 1 && brightness == 1 && blurX <= 0 && blurY <= 0) {
            return "";
        }
        const std::string id = "kvfx" + std::to_string(idCounter++);
        std::ostringstream f;
        f << "<filter id=\"" << id << "\" x=\"-30%\" y=\"-30%\" width=\"160%\" height=\"160%\" "
          << "color-interpolation-filters=\"sRGB\">";
        std::string in = "SourceGraphic";
        if (hue != 0) {
            f << "<feColorMatrix in=\"" << in << "\" type=\"hueRotate\" values=\"" << num(hue)
              << "\" result=\"h\"/>";
            in = "h";
        }
        if (saturate != 1) {
            f << "<feColorMatrix in=\"" << in << "\" type=\"saturate\" values=\"" << num(saturate)
              << "\" result=\"s\"/>";
            in = "s";
        }
        if (brightness != 1) {
            f << "<feComponentTransfer in=\"" << in << "\" result=\"b\">";
            for (const char* c : {"R", "G", "B"}) {
                f << "<feFunc" << c << " type=\"linear\" slope=\"" << num(brightness) << "\"/>";
            }
            f << "</feComponentTransfer>";
            in = "b";
        }
        if (blurX > 0 || blurY > 0) {
            f << "<feGaussianBlur in=\"" << in << "\" stdDeviation=\"" << num(blurX) << " " << num(blurY)
              << "\"/>";
        }
        f << "</filter>";
        defs += f.str();
        return id;
    }

    std::string glowFilter(const json& p, std::string& defs) {
        const double glow = get(p, "glow", 0);
        if (glow <= 0) {
            return "";
        }
        const std::string id = "kvfx" + std::to_string(idCounter++);
        const double strength = get(p, "glowOpacity", 1);
        std::ostringstream f;
        f << "<filter id=\"" << id << "\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\" "
          << "color-interpolation-filters=\"sRGB\">"
          << "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"" << num(glow) << "\" result=\"g\"/>"
          << "<feFlood flood-color=\"" << getText(p, "glowColor", "#fff2a0") << "\" flood-opacity=\""
          << num(std::min(1.0, strength)) << "\"/>"
          << "<feComposite in2=\"g\" operator=\"in\" result=\"glow\"/><feMerge>";
        // Flood opacity cannot go above 1, so a strength over 1 stacks the glow twice: 0.6 gives
        // one node at 0.6, while 1.5 gives two at full opacity.
        for (int k = 0; k < (strength > 1 ? 2 : 1); ++k) {
            f << "<feMergeNode in=\"glow\"/>";
        }
        f << "<feMergeNode in=\"SourceGraphic\"/></feMerge></filter>";
        defs += f.str();
        return id;
    }

    // SVG applies the list from right to left: the picture's centre moves to the origin, then it
    // is scaled, rotated and moved into place. A 100 x 50 picture in a 200 x 100 frame with x = 10
    // has its centre land on (110, 50).
    static std::string transform(const json& p, double w, double h, double cx, double cy) {
        const double scale = get(p, "scale", 1);
        std::ostringstream t;
        t << "translate(" << num(cx + get(p, "x", 0)) << " " << num(cy + get(p, "y", 0)) << ") rotate("
          << num(get(p, "rotate", 0)) << ") scale(" << num(scale * get(p, "sx", 1)) << " "
          << num(scale * get(p, "sy", 1)) << ") translate(" << num(-w / 2) << " " << num(-h / 2) << ")";
        return t.str();
    }

    static std::string wrap(const std::string& content, const std::string& filter) {
        return filter.empty() ? content : "<g filter=\"url(#" + filter + ")\">" + content + "</g>";
    }

    std::string layer(const json& p, const Vars& vars, std::string& defs) {
        if (!p.contains("src")) {
            throw AssetError("a layer needs \"src\"");
        }
        const std::string& raw = source(p["src"].get<std::string>());
        Vars all = vars;
        if (p.contains("vars")) {
            for (auto it = p["vars"].begin(); it != p["vars"].end(); ++it) {
                all[it.key()] = it.value().get<double>();
            }
        }
        // Templates are expanded before the size is read, so a source's width and height may
        // depend on vars. A fresh prefix per use lets the same source appear in several layers.
        const std::string text = prefixIds(expandTemplate(raw, all), "L" + std::to_string(idCounter++) + "_");
        const SvgSize size = svgSizeOfText(text, p["src"].get<std::string>());
        // Filters nest from the inside out, so the glow follows the outlined and blurred shape.
        // All three sit inside the layer's transform and therefore scale and turn with the layer.
        std::string content = wrap(text, styleFilter(p, defs));
        content = wrap(content, colorFilter(p, defs));
        content = wrap(content, glowFilter(p, defs));
        std::ostringstream g;
        g << "<g transform=\"" << transform(p, size.width, size.height, width / 2, height / 2)
          << "\" opacity=\"" << num(get(p, "opacity", 1)) << "\">" << content << "</g>";
        return g.str();
    }

    FrameSvg frame(const json& p, const Vars& vars) {
        std::string defs;
        std::string content;
        if (p.contains("layers")) {
            for (const json& l : p["layers"]) {
                json merged = l;
                // Frame vars serve as defaults for each layer, and the layer's own vars win.
                if (p.contains("vars")) {
                    json v = p["vars"];
                    if (l.contains("vars")) {
                        mergeInto(v, l["vars"]);
                    }
                    merged["vars"] = v;
                }
                content += layer(merged, vars, defs);
            }
        } else {
            // Only src and vars go to the single layer. The frame applies style, transform and
            // opacity itself below, so passing them on would apply them twice.
            json single = json::object();
            single["src"] = p.at("src");
            if (p.contains("vars")) {
                single["vars"] = p["vars"];
            }
            content = layer(single, vars, defs);
        }
        // The frame's style filter sits inside the transform, so outline widths scale with the
        // picture. Colour and glow wrap the transformed group, so blurX stays along the canvas's
        // horizontal axis even when the frame is rotated.
        content = wrap(content, styleFilter(p, defs));
        std::ostringstream g;
        g << "<g transform=\"" << transform(p, width, height, width / 2, height / 2) << "\">" << content
          << "</g>";
        content = wrap(g.str(), colorFilter(p, defs));
        content = wrap(content, glowFilter(p, defs));
        std::ostringstream doc;
        doc << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "width=\""
            << num(width) << "\" height=\"" << num(height) << "\" viewBox=\"0 0 " << num(width) << " "
            << num(height) << "\"><defs>" << defs << "</defs><g opacity=\"" << num(get(p, "opacity", 1))
            << "\">" << content << "</g></svg>\n";
        return FrameSvg{doc.str()};
    }
};

}  // namespace

SheetPlan buildSheetPlan(const fs::path& planFile) {
    json plan;
    try {
        plan = json::parse(readText(planFile));
    } catch (const json::exception& e) {
        throw AssetError(planFile.string() + ": " + e.what());
    }
    Builder b;
    b.folder = planFile.parent_path();
    SheetPlan out;
    try {
        b.width = plan.at("frame").at(0).get<double>();
        b.height = plan.at("frame").at(1).get<double>();
        const json defaults = plan.value("defaults", json::object());
        for (const json& entry : plan.at("frames")) {
            json base = defaults;
            mergeInto(base, entry);
            const int count = base.value("count", 1);
            const int repeat = base.value("repeat", 1);
            json keys = base.value("keys", json::array());
            // The from and to pair is a shorthand for two keys. Without to, the from values hold
            // for every step.
            if (keys.empty() && base.contains("from")) {
                keys = json::array({base["from"], base.value("to", base["from"])});
            }
            const bool cycle = base.value("cycle", false);
            const std::string ease = base.value("ease", "linear");
            for (int k = 0; k < count; ++k) {
                // A cycle leaves out the end point, since the first frame follows the last: 4
                // steps give 0, 0.25, 0.5, 0.75, against 0, 1/3, 2/3, 1 without it. A single step
                // is set to 0 to avoid dividing by zero.
                double t = count == 1 ? 0.0 : static_cast<double>(k) / (cycle ? count : count - 1);
                t = easeValue(ease, t);
                json p = base;
                if (!keys.empty()) {
                    const double span = t * static_cast<double>(keys.size() - 1);
                    // With 3 keys and t = 0.75, span is 1.5: segment 1, half way from keys[1] to
                    // keys[2]. At t = 1 the min keeps segment 1 with fraction 1, so keys[3] is not
                    // read. For one key, 1 - 2 + 1 gives segment 0.
                    const size_t seg =
                        std::min(keys.size() - 2 + (keys.size() == 1), static_cast<size_t>(span));
                    const json& a = keys[seg];
                    const json& c = keys.size() == 1 ? keys[0] : keys[seg + 1];
                    mergeInto(p, blend(a, c, span - static_cast<double>(seg)));
                }
                const Vars vars{{"t", t}, {"k", k}, {"n", count}};
                // Holds a step for several frames: count 3 with repeat 2 gives 6 frames.
                for (int r = 0; r < repeat; ++r) {
                    out.frames.push_back(b.frame(p, vars));
                }
            }
        }
    } catch (const json::exception& e) {
        throw AssetError(planFile.string() + ": " + e.what());
    } catch (const AssetError& e) {
        throw AssetError(planFile.string() + ": " + e.what());
    }
    out.frameWidth = b.width;
    out.frameHeight = b.height;
    out.sources = std::move(b.sources);
    return out;
}

}  // namespace kelvarro::assetgen
