#include "EditorTestSupport.h"

#include "ByteIO.h"
#include "Hog.h"
#include "Records.h"

namespace edtest {

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.toStdString(); }

void writeHog(const std::string& path, const std::vector<Blob>& blobs) {
    yaxtest::TempDir parts;
    yax::HogEntryList entries;
    yax::MusicList songs;
    int n = 0;
    for (const auto& blob : blobs) {
        const std::string part = parts.file("part" + std::to_string(n++));
        yaxtest::writeText(part, blob.data);
        auto entry = std::make_unique<yax::THogDirEntry>(blob.name, static_cast<std::int32_t>(blob.data.size()), 0);
        entry->SourcePath = part;
        entries.push_back(std::move(entry));
    }
    yax::WriteHogFile(path, entries, songs, "");
}

void writePig(const std::string& path, int images, int sounds, bool layout14) {
    yax::ByteWriter out;
    if (layout14) {
        out.i32(10000);
        out.zeros(10000 - 4);
    }
    out.i32(images);
    out.i32(sounds);
    std::int32_t offset = 0;
    for (int i = 0; i < images; ++i) {
        yax::TTexture image;
        const std::string name = "img" + std::to_string(i);
        std::copy(name.begin(), name.end(), image.DiskName.begin());
        image.WidthByte = 4;
        image.HeightByte = 2;
        image.DataOffset = offset;
        offset += 8;
        const auto header = image.header();
        out.raw(header.data(), header.size());
    }
    for (int i = 0; i < sounds; ++i) {
        yax::TSound sound;
        const std::string name = "snd" + std::to_string(i);
        std::copy(name.begin(), name.end(), sound.DiskName.begin());
        sound.Length = 3;
        sound.DataLength = 3;
        sound.DataOffset = offset;
        offset += 3;
        const auto header = sound.header();
        out.raw(header.data(), header.size());
    }
    for (int i = 0; i < images; ++i)
        for (int p = 0; p < 8; ++p) out.u8(static_cast<std::uint8_t>(i + p));
    for (int i = 0; i < sounds; ++i) out.text("\x80\x90\x70");
    yaxtest::writeFile(path, out.take());
}

void Workspace::writeMainFiles(const std::string& hogName, const std::string& pigName, int images,
                               int sounds) const {
    std::vector<Blob> blobs;
    for (int i = 0; i < 12; ++i) blobs.push_back({"level" + std::to_string(i) + ".rdl", std::string(20 + i, 'x')});
    blobs.push_back({"reactor.pof", "model"});
    writeHog(dir.file(hogName), blobs);
    writePig(dir.file(pigName), images, sounds, true);
}

QStringList recentItemTexts(const TMainForm& form) {
    QStringList texts;
    for (QAction* action : form.recentFileItems()) texts << action->text();
    return texts;
}

}  // namespace edtest
