// What the game's own files say each resource of the main PIG and HOG is, as description
// records keyed by resource name (DescName), category letter and text: the layer the
// description tables fall back to where yax.dat has only record 0 for a name
// (DescTables::setGameDescriptions). GameTables.h builds it from the game's tables.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "DescTables.h"

namespace yax {

class GameDescriptions {
public:
    void setImage(const std::string& name, char category, std::string text) {
        set(images_, name, category, std::move(text));
    }
    void setSound(const std::string& name, char category, std::string text) {
        set(sounds_, name, category, std::move(text));
    }
    void setSong(const std::string& name, char category, std::string text) {
        set(songs_, name, category, std::move(text));
    }
    // Room for `count` images at least, made before many are set.
    void reserveImages(std::size_t count) { images_.reserve(count); }
    const DescRecord* image(const std::string& name) const { return find(images_, name); }
    const DescRecord* sound(const std::string& name) const { return find(sounds_, name); }
    const DescRecord* song(const std::string& name) const { return find(songs_, name); }
    std::size_t imageCount() const { return images_.size(); }
    std::size_t soundCount() const { return sounds_.size(); }
    std::size_t songCount() const { return songs_.size(); }

    // Lines for the main window's status tooltip: where the facts came from, or why there are none.
    std::vector<std::string> notes;

private:
    using Map = std::unordered_map<std::string, DescRecord>;
    static void set(Map& map, const std::string& name, char category, std::string text) {
        map.insert_or_assign(name, DescRecord{name, std::string(1, category), std::move(text)});
    }
    static const DescRecord* find(const Map& map, const std::string& name) {
        auto it = map.find(name);
        return it == map.end() ? nullptr : &it->second;
    }
    Map images_, sounds_, songs_;
};

}  // namespace yax
