/*
 * Turns a project file, or a record already read, into a CProject ready to build, and stops at the
 * first problem. The checks that need no tool run first: chapter counts, each chapter file, the
 * number of titles, the menu picture and music, the work folder and the tools the record asks for.
 * After that, every chapter is probed in one batch, titles and chapters are built from the probe
 * results, the Matroska tool is checked, and ProjectProblem judges the finished project. Any
 * failure sets `error` and returns an empty LoadedProject whose project pointer is null; relative
 * paths are taken from the folder that holds the project file.
 */
#include "core/project_loader.h"

#include "core/build_checks.h"
#include "core/chapter_media.h"
#include "core/media_file_info.h"
#include "core/work_folder.h"
#include "platform/system/process_info.h"
#include "platform/system/text.h"
#include "platform/system/utf8.h"
#include "platform/system/visible_line.h"

#include <algorithm>

namespace {
// The encoder that probes the chapter files, in the program folder.
constexpr const wchar_t* kProbeEncoder = L"ffmpeg";

ZntString::CString Text(const std::wstring& s)
{
    return ZntString::CString(s.c_str());
}
} // namespace

LoadedProject LoadProject(const std::filesystem::path& projectFile, const std::filesystem::path& output,
                          std::string& error)
{
    ProjectFileReadStatus status = ProjectFileReadStatus::NotFound;
    std::string detail;
    const ProjectFileRecord record = ReadProjectFile(projectFile, &status, &detail);
    // For any status other than Opened the record is ignored and the message comes from
    // ProjectFileProblem, built from the reader's status and detail.
    if (status != ProjectFileReadStatus::Opened) {
        error = ProjectFileProblem(projectFile, status, detail);
        return {};
    }
    // The project file's own folder is the base for its relative chapter, picture and music paths.
    return ProjectFromRecord(record, projectFile.parent_path(), output, error);
}

// `s` arrives by value and goes back changed, so any field the record does not set keeps its value
// from `base`. Each number is cast straight to its enum, so format 1 becomes VideoFormat::Ntsc.
SettingParam SettingsFromRecord(const ProjectFileRecord& record, SettingParam s)
{
    s.m_projectTitle = Text(record.project);
    s.m_targetSize = static_cast<TargetSize>(record.capacity);
    s.m_encoderPriority = static_cast<EncoderPriority>(record.priority);
    s.m_encoderThreads = record.threadCount;
    s.m_logPsnr = record.psnr;
    s.m_videoFormat = static_cast<VideoFormat>(record.format);
    s.m_encodingProfile = static_cast<EncodingProfile>(record.encode);
    s.m_videoBitrate = record.videoBitrate;
    s.m_aspect = static_cast<AspectRatio>(record.aspect);
    // Any nonzero value turns copying on, not just 1.
    s.m_copyMpeg2 = record.isMP2 != 0;
    // The reader holds the volume to its range; a record made otherwise may not.
    s.m_volume = record.volume.empty()
                     ? 100
                     : std::clamp(LeadingInteger(record.volume), kVolumeRange.min, kVolumeRange.max);
    s.m_audioChannels = static_cast<AudioChannels>(record.channels);
    s.m_audioBitrate = record.audioBitrate;
    s.m_endAction = static_cast<EndAction>(record.finish);
    s.m_loop = record.loop;
    return s;
}

LoadedProject ProjectFromRecord(const ProjectFileRecord& record, const std::filesystem::path& base,
                                const std::filesystem::path& output, std::string& error)
{
    // An empty path stays empty rather than becoming the base folder itself; absolute paths are
    // left as they are.
    auto resolve = [&](const std::wstring& file) {
        std::filesystem::path path = WidePath(file);
        if (!file.empty() && path.is_relative())
            path = base / path;
        return path;
    };

    // What can be seen without a tool is checked before the first probe runs.
    size_t titleCount = 0;
    // Titles with no chapters are skipped and take no number, so for titles [empty, 3 chapters]
    // the error calls the second one "title 1".
    for (const auto& fileTitle : record.titles) {
        if (fileTitle.chapters.empty())
            continue;
        ++titleCount;
        if (fileTitle.chapters.size() > static_cast<size_t>(kMaxChapters)) {
            error = "title " + std::to_string(titleCount) + " has " + std::to_string(fileTitle.chapters.size()) +
                    " chapters; a DVD title holds at most " + std::to_string(kMaxChapters);
            return {};
        }
        for (size_t c = 0; c < fileTitle.chapters.size(); ++c) {
            // `error` is overwritten for every chapter; MediaFileProblem returns empty text for a
            // usable file, so `error` is still empty when the loop finishes.
            error = MediaFileProblem(resolve(fileTitle.chapters[c].filePath), "chapter file");
            if (!error.empty()) {
                // ChapterPlace receives 0-based indexes: the title's position among the non-empty
                // titles, then the chapter's position within that title.
                error = ChapterPlace(titleCount - 1, c) + ": " + error;
                return {};
            }
        }
    }
    // The number of non-empty titles is judged only after every chapter file has passed its own
    // check.
    if (error = TitleCountProblem(titleCount); !error.empty())
        return {};
    // The picture is checked before the music. Each is optional, so an empty path is skipped.
    const std::pair<const std::wstring*, const char*> menuFiles[] = {{&record.backgroundImage, "background picture"},
                                                                      {&record.backgroundMusic, "background music"}};
    for (const auto& [file, role] : menuFiles) {
        if (!file->empty() && !(error = MediaFileProblem(resolve(*file), role)).empty())
            return {};
    }

    // A build of it needs its tools and a work folder: without them the
    // probes below would blame the chapters, or the encoding would run for
    // nothing.
    if (error = WorkFolderProblem({}); !error.empty())
        return {};
    // Only the tools this record will use are required: the menu tool when templateNum is above 1,
    // and the image tool when an ISO is asked for.
    if (error = MissingToolProblem(ProgramFolder(), {.menu = record.templateNum > 1, .image = record.iso != 0});
        !error.empty())
        return {};

    auto project = std::make_unique<CProject>();
    // Assigns only the SettingParam part of the CProject; the other project fields are set on the
    // lines that follow.
    static_cast<SettingParam&>(*project) = SettingsFromRecord(record);
    project->m_createIso = record.iso != 0;
    project->m_burnToDisc = record.burnDisc != 0;
    project->m_discLabel = Text(record.discLabel);
    project->m_isoFileName = Text(record.isoLabel);
    project->m_outputFolder = PathText(output).c_str();

    // Every chapter is probed, many at once, before the titles are made; the
    // first chapter in project order that cannot be used is the one reported,
    // and chapters after it may stay unprobed.
    std::vector<std::filesystem::path> sources;
    // Filled in title-then-chapter order, in step with `sources`; empty titles add nothing, so the
    // flat index matches the building loop below.
    std::vector<std::wstring> sourceTexts;
    for (const auto& fileTitle : record.titles) {
        for (const auto& fileChapter : fileTitle.chapters) {
            sources.push_back(resolve(fileChapter.filePath));
            sourceTexts.push_back(PathText(sources.back()));
        }
    }
    // The predicate rejects a probe that failed or reports no frame size, which are exactly the
    // cases the loop below returns on.
    const auto probes = ProbeMediaFiles(sourceTexts, kProbeEncoder, [](const CMediaFileInfo& info) {
        return !info.m_success || info.m_width <= 0 || info.m_height <= 0;
    });

    // `next` walks the flat arrays in the order they were filled. The loop returns at the first
    // chapter the predicate rejects, so it never reads an entry past that chapter.
    size_t next = 0;
    for (const auto& fileTitle : record.titles) {
        if (fileTitle.chapters.empty())
            continue;
        auto title = std::make_unique<Title>();
        // Counts only titles already added, so the ids run 0, 1, 2 with no gaps where empty titles
        // were skipped.
        title->m_id = static_cast<int>(project->m_titles.size());
        title->m_name = Text(fileTitle.alias);
        for (const auto& fileChapter : fileTitle.chapters) {
            const std::filesystem::path& source = sources[next];
            const CMediaFileInfo& info = *probes[next++];
            const std::string place = ChapterPlace(project->m_titles.size(), title->m_chapters.size()) + ": ";
            // A machine out of processes or open files is no fault of the file.
            if (!info.m_success && !info.m_startError.empty()) {
                error = "cannot start " + WideToUtf8(kProbeEncoder) + ": " + VisibleLine(info.m_startError);
                return {};
            }
            if (!info.m_success) {
                error = place + "cannot read the chapter file " + VisibleLine(source.string()) +
                        ": the encoder finds no length in it";
                return {};
            }
            if (info.m_width <= 0 || info.m_height <= 0) {
                error = place + "the chapter file " + VisibleLine(source.string()) + " holds no video";
                return {};
            }
            // Half a frame of margin for lengths the container rounds.
            if (info.m_frameRate > 0 &&
                static_cast<double>(info.m_durationMs) * info.m_frameRate < (kMinChapterFrames - 0.5) * 1000.0) {
                error = place + "the chapter file " + VisibleLine(source.string()) + " is too short: a chapter must hold at least " +
                        std::to_string(kMinChapterFrames) + " frames";
                return {};
            }
            auto chapter = std::make_unique<Chapter>();
            chapter->m_id = static_cast<int>(title->m_chapters.size());
            // With no label in the file, the chapter is named after the base name the probe
            // reports.
            chapter->m_name = Text(fileChapter.label.empty() ? info.GetBaseName() : fileChapter.label);
            // Uses `next - 1` because `next` was already advanced when the probe was fetched.
            chapter->m_sourceFile = sourceTexts[next - 1].c_str();
            chapter->m_matroska = info.m_matroska;
            chapter->m_videoStream = info.m_videoStream;
            // A source without sound names no audio stream; the build gives it silence.
            chapter->m_audioStream = info.m_audioStreams > 0 ? info.m_audioStream : -1;
            chapter->m_width = info.m_width;
            chapter->m_height = info.m_height;
            chapter->m_channels = info.m_channels;
            chapter->m_frameRate = info.m_frameRate;
            chapter->m_fieldOrder = info.m_fieldOrder;
            SetChapterDisplayAspect(*chapter, ParseDisplayAspect(info.m_dar));
            // The probed length until the build measures the encoded video's.
            SetChapterDuration(*chapter, static_cast<double>(info.m_durationMs) / 1000.0);
            title->m_chapters.push_back(std::move(chapter));
        }
        // The unique_ptr lets go of the title as it is passed to AddTitle.
        project->AddTitle(title.release());
    }
    // The Matroska tool can only be checked after probing, because only the probe reports which
    // chapters are Matroska.
    const bool matroska = std::any_of(project->m_titles.begin(), project->m_titles.end(), [](const auto& title) {
        return std::any_of(title->m_chapters.begin(), title->m_chapters.end(),
                           [](const auto& chapter) { return chapter->m_matroska; });
    });
    if (error = MissingToolProblem(ProgramFolder(), {.matroska = matroska}); !error.empty())
        return {};
    LoadedProject loaded;
    loaded.templateNumber = record.templateNum;
    // Resolved the same way as chapters; an empty path stays an empty string.
    loaded.backgroundImage = record.backgroundImage.empty() ? L"" : PathText(resolve(record.backgroundImage));
    loaded.backgroundMusic = record.backgroundMusic.empty() ? L"" : PathText(resolve(record.backgroundMusic));
    // When this fails, the finished project is destroyed along with the local unique_ptr and
    // nothing is returned.
    error = ProjectProblem(*project);
    if (!error.empty())
        return {};
    loaded.project = std::move(project);
    return loaded;
}
