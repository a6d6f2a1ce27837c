// Daskeno itself on an X display, used only through its window as a person
// would: clips are added through the source page's file dialog, a menu
// template and background music chosen, a disc title typed, the ISO image
// switched on and disc burning off, a folder typed into the folder picker, and
// the job started. The progress dialog's step indicators are read off the
// screen and the result box is told by its picture; the DVD folder and the
// image are then checked with lsdvd and isoinfo (the disc title is the image's
// volume label). An abort during the video step and a job without an output
// end with their texts and leave nothing behind, and the main window stays
// while a job runs: a close request asks whether to stop the job, and No lets
// it go on. Where the controls sit and how the indicators and
// result boxes look is asked of the same windows made on the headless backend
// with the built skin, so the test follows the skin.
#include "support/pages_fixture.h"
#include "tests/support/disc_fixtures.h"
#include "tests/support/event_wait.h"
#include "tests/support/x_probe.h"

#include "platform/controls/controls.h"
#include "platform/graphics/picture.h"
#include "platform/system/child_process.h"
#include "platform/system/utf8.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "ui/pages/menu_page.h"
#include "ui/pages/source/source_page.h"
#include "ui/pages/source/tree_list.h"
#include "ui/pages/template_list.h"
#include "ui/shell/main_window.h"

#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const wchar_t* const kNothingToMake = L"Nothing to make: choose \"Create an ISO image\", \"Burn to a disc\" or both.";
// The result texts and the icon each is shown with.
const std::pair<const wchar_t*, UINT> kResultTexts[] = {{L"Task has finished successfully.", MB_ICONINFORMATION},
                                                        {L"Task has been aborted by user.", MB_ICONEXCLAMATION},
                                                        {L"Task was failed.", MB_ICONERROR},
                                                        // A reason said before a failure, answered on the way.
                                                        {kNothingToMake, MB_ICONERROR}};
// The indicators of an ISO-only job: all but the burn row.
const std::vector<int> kIsoRows = {0, 1, 2, 3, 4, 5, 7};
enum Look { Pending, Current, Done };

SurfacePtr Crop(const Surface& from, const RECT& r)
{
    auto out = Surface::Create(r.Width(), r.Height());
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x)
            out->SetPixel(x, y, from.Contains(r.left + x, r.top + y) ? from.Pixel(r.left + x, r.top + y) : 0);
    return out;
}

// The summed colour difference of two pictures at an offset into `big`.
long Distance(const Surface& big, POINT at, const Surface& small)
{
    long sum = 0;
    for (int y = 0; y < small.Height(); ++y)
        for (int x = 0; x < small.Width(); ++x) {
            const std::uint32_t a = big.Contains(at.x + x, at.y + y) ? big.Pixel(at.x + x, at.y + y) : 0;
            const std::uint32_t b = small.Pixel(x, y);
            for (int shift : {0, 8, 16})
                sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        }
    return sum;
}

// The share of pixels that differ noticeably between two pictures of one size.
double DifferingShare(const Surface& a, const Surface& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return 1.0;
    long differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((a.Pixel(x, y) >> shift) & 0xFF) -
                             static_cast<int>((b.Pixel(x, y) >> shift) & 0xFF)) > 24) {
                    ++differing;
                    break;
                }
    return static_cast<double>(differing) / static_cast<double>(a.Width() * a.Height());
}

RECT Relative(const RECT& r, const RECT& to)
{
    return {r.left - to.left, r.top - to.top, r.right - to.left, r.bottom - to.top};
}

// What the test learns from the headless copy of the program.
struct Landmarks {
    SIZE main{};
    std::map<std::wstring, RECT> controls;  // main window coordinates
    RECT template2{};                       // the second template's row
    RECT tree{};                            // the source page's title tree
    SIZE progress{};
    std::array<RECT, 8> indicators{};       // progress dialog coordinates
    std::array<std::array<SurfacePtr, 3>, 8> looks{};
    RECT abort{};
    SIZE picker{};
    RECT pickerEdit{};                      // the folder picker's path field
    std::vector<std::pair<std::wstring, SurfacePtr>> resultBoxes;
};

// The program with the built skin on the headless backend.
class HeadlessCopy : public PagesTest {
public:
    HeadlessCopy() { builtSkin = true; }
    void TestBody() override {}

    std::optional<Landmarks> Learn()
    {
        SetUp();
        std::optional<Landmarks> found;
        if (!HasFatalFailure()) {
            fs::copy(fs::path(DASKENO_BIN_DIR) / "Template", layout.Folder() / "Template", fs::copy_options::recursive);
            Start();
            if (!HasFatalFailure())
                found = Read();
        }
        TearDown();
        return found;
    }

private:
    std::optional<Landmarks> Read()
    {
        Landmarks l;
        RECT window{};
        module->MainWindow()->GetWindowRect(&window);
        l.main = {window.Width(), window.Height()};
        auto place = [&](CSkinDialogEx* owner, const wchar_t* name) {
            CWnd* control = owner->FindSkinControl(name);
            if (!control || !control->m_hWnd) {
                ADD_FAILURE() << "no control " << WideToUtf8(name);
                return;
            }
            RECT r{};
            control->GetWindowRect(&r);
            l.controls[name] = Relative(r, window);
        };
        for (const wchar_t* name : {L"TabSource", L"TabMenu", L"TabSetting", L"TabBurning", L"BtnBurnOrStop"})
            place(module->MainWindow(), name);
        place(module->SettingPage(), L"editProjectTitle");
        place(module->SourcePage(), L"BtnCreateTitleGroup");
        place(module->MenuPage(), L"checkBackgroundMusic");
        place(module->MenuPage(), L"BtnBackgroundMusic");
        for (const wchar_t* name : {L"checkCreateISO", L"checkBurnToDisc", L"BtnSelectDestFolder"})
            place(Burning(), name);
        if (HasFailure())
            return std::nullopt;

        CDlgTemplateList* list = module->MenuPage()->TemplateList();
        CMenuTemplate* evening = module->MenuPage()->FindTemplate(2);
        if (!list || !evening) {
            ADD_FAILURE() << "no template list or no second template";
            return std::nullopt;
        }
        module->SwitchTab(1);
        Pump();
        RECT item = list->ItemRect(*evening);
        POINT corner{item.left, item.top};
        ::ClientToScreen(list->m_hWnd, &corner);
        l.template2 = Relative({corner.x, corner.y, corner.x + item.Width(), corner.y + item.Height()}, window);
        module->SwitchTab(0);
        Pump();
        CTreeListCtrl* titles = module->SourcePage()->TreeList();
        if (!titles) {
            ADD_FAILURE() << "no title tree";
            return std::nullopt;
        }
        RECT tree{};
        titles->GetWindowRect(&tree);
        l.tree = Relative(tree, window);

        if (!ReadProgressDialog(l) || !ReadFolderPicker(l) || !ReadResultBoxes(l))
            return std::nullopt;
        return l;
    }

    // The indicators' places and their three looks, from the dialog of an
    // ISO-only job that shows each state in turn.
    bool ReadProgressDialog(Landmarks& l)
    {
        module->SwitchTab(3);
        Pump();
        RecordingBurnState* dialog = Burning()->Recorder();
        if (!dialog) {
            ADD_FAILURE() << "no progress dialog";
            return false;
        }
        dialog->SetMode(CDlgBurnState::ModeIso);
        dialog->SetJob([&] {
            RunOnWindowThread(dialog->m_hWnd, [&]() -> LRESULT {
                RECT frame{};
                dialog->GetWindowRect(&frame);
                l.progress = {frame.Width(), frame.Height()};
                for (int i = 0; i < 8; ++i) {
                    RECT r{};
                    if (CWnd* c = dialog->FindSkinControl(CDlgBurnState::kStepNames[i]))
                        c->GetWindowRect(&r);
                    l.indicators[i] = Relative(r, frame);
                }
                RECT abort{};
                if (CWnd* c = dialog->FindSkinControl(L"BSDBtnAbort"))
                    c->GetWindowRect(&abort);
                l.abort = Relative(abort, frame);
                auto shoot = [&](int step, Look look, const std::vector<int>& rows) {
                    dialog->SetStepState(step, FALSE);
                    SurfacePtr shot = CaptureWindowFrame(dialog->m_hWnd);
                    for (int i : rows)
                        l.looks[i][look] = shot ? Crop(*shot, l.indicators[i]) : nullptr;
                };
                shoot(-1, Pending, kIsoRows);
                shoot(8, Done, kIsoRows);
                for (int i : kIsoRows)
                    shoot(i, Current, {i});
                return 0;
            });
            dialog->OnFinished(S_OK);
        });
        dialog->m_pParentWnd = Burning();
        Answer({{IDOK, {}}});
        WithClock([&] { dialog->DoModal(); });
        for (int i : kIsoRows)
            for (const SurfacePtr& look : l.looks[i])
                if (!look || l.indicators[i].IsEmpty()) {
                    ADD_FAILURE() << "no look of indicator " << i;
                    return false;
                }
        // The three looks must tell the states apart.
        EXPECT_GT(DifferingShare(*l.looks[0][Pending], *l.looks[0][Current]), 0.1);
        EXPECT_GT(DifferingShare(*l.looks[0][Current], *l.looks[0][Done]), 0.1);
        return !l.abort.IsEmpty();
    }

    // Shows one common dialog for real and hands it to `look` once it is up.
    template <typename Show>
    void ShowCommonDialog(Show show, const std::function<void(HWND)>& look)
    {
        SetCommonDialogHook({});
        SetCommonDialogShownHook([&](const CommonDialogRequest&, HWND dialog) {
            look(dialog);
            ::PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        WithClock(show);
        SetCommonDialogShownHook({});
    }

    bool ReadFolderPicker(Landmarks& l)
    {
        ShowCommonDialog(
            [&] {
                BROWSEINFO info{};
                info.hwndOwner = Burning()->m_hWnd;
                info.lpszTitle = L"Select dest folder";
                info.ulFlags = BIF_EDITBOX;
                if (LPITEMIDLIST picked = SHBrowseForFolder(&info))
                    CoTaskMemFree(picked);
            },
            [&](HWND dialog) {
                RECT frame{};
                ::GetWindowRect(dialog, &frame);
                l.picker = {frame.Width(), frame.Height()};
                for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                    if (GetClassNameString(child) == WC_EDIT) {
                        RECT r{};
                        ::GetWindowRect(child, &r);
                        l.pickerEdit = Relative(r, frame);
                    }
            });
        EXPECT_FALSE(l.pickerEdit.IsEmpty()) << "the folder picker has no path field";
        return !l.pickerEdit.IsEmpty();
    }

    bool ReadResultBoxes(Landmarks& l)
    {
        for (const auto& [text, icon] : kResultTexts) {
            SurfacePtr shot;
            ShowCommonDialog([&] { ::MessageBox(module->MainWindow()->m_hWnd, text, L"Daskeno",
                                                MB_OK | icon | (text == kNothingToMake ? 0 : MB_TOPMOST)); },
                             [&](HWND dialog) { shot = CaptureWindowFrame(dialog); });
            if (!shot) {
                ADD_FAILURE() << "no picture of the box " << WideToUtf8(text);
                return false;
            }
            l.resultBoxes.emplace_back(text, shot);
        }
        return true;
    }
};

struct Placed {
    unsigned long xid = 0;
    RECT rect{};  // on the screen
};

bool WaitFor(const std::function<bool()>& condition)
{
    return WaitUntil(condition, kEventPatience, 30ms);
}

bool RunQuiet(const std::string& command)
{
    int status = 0;
    CommandOutput(command + " >/dev/null 2>&1", &status);
    return status == 0;
}

// What the progress dialog's indicators showed, one entry per change.
struct IndicatorRun {
    std::vector<std::vector<int>> seen;
    std::string Text() const
    {
        std::string out;
        for (const auto& states : seen) {
            for (int s : states)
                out += s < 0 ? '?' : "pcd"[s];
            out += ' ';
        }
        return out;
    }
};

class DaskenoJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::optional<Landmarks> learned = HeadlessCopy().Learn();
        ASSERT_TRUE(learned);
        marks = std::move(*learned);
        shots = fs::path(DASKENO_TEST_DIR) / "screenshots" / "ui";
        fs::create_directories(shots);
        for (int i = 0; i < 2; ++i) {
            clips.push_back(media / ("clip" + std::to_string(i) + ".mp4"));
            ASSERT_TRUE(RunQuiet("ffmpeg -v error -f lavfi -i testsrc2=size=320x240:rate=25:duration=2 -f lavfi -i "
                                 "sine=frequency=440:duration=2 -shortest -pix_fmt yuv420p " + Quoted(clips.back())));
        }
        fs::create_directories(home / "config");
        fs::create_directories(home / "runtime");
        ChildProcessSpec spec;
        spec.argv = {"/usr/bin/env", "HOME=" + home.Path().string(),
                     "XDG_CONFIG_HOME=" + (home / "config").string(),
                     "XDG_RUNTIME_DIR=" + (home / "runtime").string(), DASKENO_BIN_DIR "/Daskeno"};
        spec.outputFile = (home / "said.txt").string();
        spec.errorFile = spec.outputFile;
        ASSERT_TRUE(program.Spawn(spec));
        ASSERT_TRUE(WaitFor(
            [&] {
                for (unsigned long xid : ProbeWindowsOfProcess(program.Id())) {
                    int width = 0, height = 0;
                    unsigned long parent = 0;
                    if (ProbeWindowSize(xid, &width, &height, &parent) && width == marks.main.cx &&
                        height == marks.main.cy && ProbeWindowOrigin(xid, &origin.x, &origin.y)) {
                        main = xid;
                        return true;
                    }
                }
                return false;
            }))
            << "no main window; the program said: " << ReadText(home / "said.txt");
        Rest();
    }

    void TearDown() override
    {
        if (program.HasChild() && !program.HasEnded())
            program.KillGroup();
    }

    POINT At(const RECT& r) const { return {origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2}; }
    void Click(const RECT& r)
    {
        const POINT p = At(r);
        ProbeClick(p.x, p.y);
    }
    void Click(const wchar_t* control) { Click(marks.controls.at(control)); }
    // The pointer where no control is, so that no tooltip or hover shows.
    void Rest() { ProbeMove(origin.x + marks.main.cx - 4, origin.y + marks.main.cy - 4); }

    // The program's windows other than the main window.
    std::vector<Placed> Others() const
    {
        std::vector<Placed> out;
        for (unsigned long w : ProbeWindowsOfProcess(program.Id())) {
            int x = 0, y = 0, width = 0, height = 0;
            unsigned long parent = 0;
            if (w != main && ProbeWindowOrigin(w, &x, &y) && ProbeWindowSize(w, &width, &height, &parent))
                out.push_back({w, {x, y, x + width, y + height}});
        }
        return out;
    }
    std::optional<Placed> WaitWindow(const std::function<bool(const Placed&)>& which)
    {
        std::optional<Placed> found;
        WaitFor(
            [&] {
                for (const Placed& w : Others())
                    if (which(w)) {
                        found = w;
                        return true;
                    }
                return false;
            });
        return found;
    }
    bool WaitGone(unsigned long xid)
    {
        return WaitFor(
            [&] {
                for (const Placed& w : Others())
                    if (w.xid == xid)
                        return false;
                return true;
            });
    }
    // The sizes of the other windows, for failure messages; the screen is saved.
    std::string Shown() const
    {
        std::string out;
        for (const Placed& w : Others())
            out += std::to_string(w.rect.Width()) + "x" + std::to_string(w.rect.Height()) + " ";
        if (SurfacePtr screen = ProbeScreenPart({0, 0, 1280, 1024}))
            SavePng(*screen, shots / "e2e_failed.png");
        return out;
    }
    static bool SizeIs(const Placed& w, SIZE size)
    {
        return w.rect.Width() == size.cx && w.rect.Height() == size.cy;
    }

    // A file dialog the last click opened: the names typed into its name field
    // (which has the focus), then Enter.
    void TypeIntoFileDialog(const std::string& names)
    {
        std::optional<Placed> dialog = WaitWindow([](const Placed&) { return true; });
        ASSERT_TRUE(dialog) << "no file dialog";
        // Keys go to the window under the pointer.
        ProbeMove((dialog->rect.left + dialog->rect.right) / 2, dialog->rect.top + 12);
        ASSERT_TRUE(ProbeType(names));
        ProbeKey(XK_Return);
        ASSERT_TRUE(WaitGone(dialog->xid)) << "the file dialog stays";
        Rest();
    }

    static std::string InQuotes(const fs::path& path) { return "\"" + path.string() + "\""; }

    // How many clip pictures the title tree shows: the bands of rows that hold
    // the test picture's pure green (a picture's own gaps are narrower than the
    // space between two rows of the tree).
    int PicturesInTree() const
    {
        SurfacePtr tree = ProbeScreenPart(Screen(marks.tree));
        int bands = 0, sinceGreen = 1000;
        for (int y = 0; tree && y < tree->Height(); ++y) {
            bool green = false;
            for (int x = 0; x < tree->Width() && !green; ++x) {
                const std::uint32_t p = tree->Pixel(x, y);
                green = ((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 60;
            }
            bands += green && sinceGreen > 12;
            sinceGreen = green ? 0 : sinceGreen + 1;
        }
        return bands;
    }

    // The two clips as one title each, through the source page's command.
    void AddClips()
    {
        ASSERT_EQ(PicturesInTree(), 0);
        Click(L"BtnCreateTitleGroup");
        TypeIntoFileDialog(InQuotes(clips[0]) + " " + InQuotes(clips[1]));
        if (HasFatalFailure())
            return;
        // The titles are loaded behind the loading dialog, which goes when both
        // are in the tree.
        EXPECT_TRUE(WaitFor([&] { return Others().empty() && PicturesInTree() == 2; }))
            << "the titles do not show: " << PicturesInTree() << " pictures";
    }

    // ISO image on, disc burning off, and the folder typed into the picker.
    void ChooseImageInto(const fs::path& folder)
    {
        Click(L"TabBurning");
        Click(L"checkCreateISO");
        Click(L"checkBurnToDisc");
        Click(L"BtnSelectDestFolder");
        std::optional<Placed> picker = WaitWindow([&](const Placed& w) { return SizeIs(w, marks.picker); });
        ASSERT_TRUE(picker) << "no folder picker " << marks.picker.cx << "x" << marks.picker.cy << "; windows: " << Shown();
        const RECT& edit = marks.pickerEdit;
        ProbeClick(picker->rect.left + (edit.left + edit.right) / 2, picker->rect.top + (edit.top + edit.bottom) / 2);
        ProbeKey(XK_a, XK_Control_L);
        ASSERT_TRUE(ProbeType(folder.string()));
        ProbeKey(XK_Return);
        ASSERT_TRUE(WaitGone(picker->xid)) << "the folder picker stays";
        // The page draws again what the picker covered before it is looked at.
        ASSERT_TRUE(WaitFor([&] {
            const SurfacePtr covered = ProbeScreenPart(picker->rect);
            return covered && (covered->Pixel(covered->Width() / 2, covered->Height() / 2) & 0xFFFFFF) != 0;
        })) << "the page stays blank where the folder picker was";
        Rest();
    }

    RECT Screen(const RECT& r) const
    {
        return {origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom};
    }

    // The look each indicator of `rows` shows now (-1 for none of them).
    std::vector<int> Indicators(const Placed& dialog, const std::vector<int>& rows) const
    {
        RECT all{};
        for (int i : rows) {
            const RECT& r = marks.indicators[i];
            all = all.IsEmpty() ? r : RECT{std::min(all.left, r.left), std::min(all.top, r.top),
                                           std::max(all.right, r.right), std::max(all.bottom, r.bottom)};
        }
        SurfacePtr shot = ProbeScreenPart({dialog.rect.left + all.left, dialog.rect.top + all.top,
                                           dialog.rect.left + all.right, dialog.rect.top + all.bottom});
        std::vector<int> states;
        for (int i : rows) {
            const RECT& r = marks.indicators[i];
            int best = -1;
            long bestDistance = 0;
            for (int look = 0; shot && look < 3; ++look) {
                const Surface& picture = *marks.looks[i][look];
                const long d = Distance(*shot, {r.left - all.left, r.top - all.top}, picture);
                // A look must match closely, not merely be the nearest.
                if (d < picture.Width() * picture.Height() * 3 * 12 && (best < 0 || d < bestDistance)) {
                    best = look;
                    bestDistance = d;
                }
            }
            states.push_back(best);
        }
        return states;
    }

    // The result box's text, told by its picture: the box it matches, and far
    // better than any other; empty when it matches none.
    std::wstring ResultText(const Placed& box) const
    {
        SurfacePtr shot = ProbeScreenPart(box.rect);
        if (!shot)
            return L"";
        std::vector<std::pair<double, std::wstring>> shares;
        for (const auto& [text, picture] : marks.resultBoxes)
            shares.emplace_back(DifferingShare(*shot, *picture), text);
        std::sort(shares.begin(), shares.end());
        if (shares[0].first < 0.005 && shares[1].first > 4 * shares[0].first + 0.002)
            return shares[0].second;
        SavePng(*shot, shots / "e2e_unknown_box.png");
        return L"";
    }

    struct JobEnd {
        IndicatorRun indicators;
        std::wstring text;
        std::vector<std::wstring> reasons; // boxes answered before the result
    };
    // Starts the job and watches its indicators until the result box comes;
    // `during` is called with each new look of the indicators and the dialog.
    // The box is answered and the dialog waited out.
    JobEnd RunJob(const std::vector<int>& rows,
                  const std::function<void(const std::vector<int>&, const Placed&)>& during = {})
    {
        Click(L"BtnBurnOrStop");
        std::optional<Placed> dialog = WaitWindow([&](const Placed& w) { return SizeIs(w, marks.progress); });
        if (!dialog) {
            ADD_FAILURE() << "no progress dialog";
            return {};
        }
        return WaitResult(*dialog, rows, during, {});
    }

    // Watches the dialog until a box comes: a reason is answered and recorded
    // and the watch goes on; the result box is answered and the dialog waited out.
    JobEnd WaitResult(const Placed& progress, const std::vector<int>& rows,
                      const std::function<void(const std::vector<int>&, const Placed&)>& during, JobEnd end)
    {
        const std::optional<Placed> dialog = progress;
        auto isBox = [&](const Placed& w) {
            for (const auto& [text, picture] : marks.resultBoxes)
                if (SizeIs(w, {picture->Width(), picture->Height()}) && w.xid != dialog->xid)
                    return true;
            return false;
        };
        std::optional<Placed> box;
        const auto until = std::chrono::steady_clock::now() + kEventPatience;
        while (!box && std::chrono::steady_clock::now() < until) {
            std::vector<int> states = Indicators(*dialog, rows);
            // Only whole looks count: the dialog is mapped before it is drawn, a
            // reason's box may cover it, and on a busy machine a repaint can be
            // caught half way.
            const bool whole = std::find(states.begin(), states.end(), -1) == states.end();
            if (whole && (end.indicators.seen.empty() || end.indicators.seen.back() != states)) {
                end.indicators.seen.push_back(states);
                if (during)
                    during(states, *dialog);
            }
            for (const Placed& w : Others())
                if (isBox(w))
                    box = w;
            std::this_thread::sleep_for(20ms);
        }
        if (!box) {
            ADD_FAILURE() << "no result box; indicators: " << end.indicators.Text();
            return end;
        }
        EXPECT_TRUE(WaitFor([&] { return !(end.text = ResultText(*box)).empty(); })) << "an unknown result box";
        auto answer = [&] {
            ProbeMove((box->rect.left + box->rect.right) / 2, box->rect.top + 10);
            ProbeKey(XK_Return);
            EXPECT_TRUE(WaitGone(box->xid)) << "the box stays: " << WideToUtf8(end.text);
        };
        if (end.text == kNothingToMake) {
            answer();
            end.reasons.push_back(std::move(end.text));
            end.text.clear();
            return WaitResult(progress, rows, during, std::move(end));
        }
        // The dialog is still up under the box: its final look, once it is drawn
        // (the look a test expects, when it says, as the last steps' repaint may
        // come after the box).
        std::vector<int> last;
        WaitFor(
            [&] {
                last = Indicators(*dialog, rows);
                if (!expectedEnd.empty())
                    return last == expectedEnd;
                return std::find(last.begin(), last.end(), -1) == last.end();
            });
        if (end.indicators.seen.empty() || last != end.indicators.seen.back())
            end.indicators.seen.push_back(last);
        answer();
        EXPECT_TRUE(WaitGone(dialog->xid)) << "the progress dialog stays";
        Rest();
        return end;
    }

    static std::set<std::string> Names(const fs::path& folder)
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    }

    Landmarks marks;
    fs::path shots;
    ScratchFolder home, media, output;
    std::vector<fs::path> clips;
    ChildProcess program;
    std::vector<int> expectedEnd;  // the indicators' last look a test waits for
    unsigned long main = 0;
    POINT origin{};
};

// Whether each look follows the one before: the current step never goes back,
// and every look is of one job's kind (done ones, then at most one current,
// then pending ones).
void ExpectStepByStep(const IndicatorRun& run)
{
    int reached = -1;
    for (const std::vector<int>& states : run.seen) {
        int position = 0;
        while (position < static_cast<int>(states.size()) && states[position] == Done)
            ++position;
        int level = position * 2;
        if (position < static_cast<int>(states.size()) && states[position] == Current)
            ++level, ++position;
        for (int i = position; i < static_cast<int>(states.size()); ++i)
            EXPECT_EQ(states[i], Pending) << "a look out of order: " << run.Text();
        EXPECT_GE(level, reached) << "a step went back: " << run.Text();
        reached = std::max(reached, level);
    }
}

TEST_F(DaskenoJob, MakesTheDvdFolderAndImageThroughTheWindow)
{
    fs::path music = media / "music.mp3";
    ASSERT_TRUE(RunQuiet("ffmpeg -v error -f lavfi -i sine=frequency=220:duration=2 " + Quoted(music)));
    AddClips();
    ASSERT_FALSE(HasFatalFailure());

    Click(L"TabMenu");
    Click(marks.template2);
    Click(L"checkBackgroundMusic");
    Click(L"BtnBackgroundMusic");
    TypeIntoFileDialog(music.string());
    ASSERT_FALSE(HasFatalFailure());
    Click(L"TabSetting");
    Click(L"editProjectTitle");
    ASSERT_TRUE(ProbeType("Summer 2026"));
    ChooseImageInto(output.Path());
    ASSERT_FALSE(HasFatalFailure());
    SurfacePtr page = ProbeScreenshot(main);
    ASSERT_TRUE(page);
    EXPECT_TRUE(SavePng(*page, shots / "e2e_burning_page.png"));

    bool shot = false, closeAsked = false;
    expectedEnd = std::vector<int>(kIsoRows.size(), Done);
    JobEnd end = RunJob(kIsoRows, [&](const std::vector<int>& states, const Placed& dialog) {
        if (states[0] != Current)
            return;
        if (!shot) {
            SurfacePtr picture = ProbeScreenPart(dialog.rect);
            shot = picture && SavePng(*picture, shots / "e2e_progress.png");
        }
        if (!closeAsked) {
            // The window manager's close button while the job runs: the
            // program asks whether to stop the job; Enter answers No.
            ProbeCloseRequest(main);
            closeAsked = true;
            std::optional<Placed> question = WaitWindow([&](const Placed& w) { return w.xid != dialog.xid; });
            ASSERT_TRUE(question) << "the close request is refused without a word";
            EXPECT_TRUE(WaitFor(
                [&] {
                    SurfacePtr box = ProbeScreenPart(question->rect);
                    return box && (box->Pixel(box->Width() / 2, box->Height() / 2) & 0xFFFFFF) != 0 &&
                           SavePng(*box, shots / "e2e_close_question.png");
                }));
            ProbeMove((question->rect.left + question->rect.right) / 2, question->rect.top + 10);
            ProbeKey(XK_Return);
            EXPECT_TRUE(WaitGone(question->xid)) << "the question stays";
        }
    });
    EXPECT_EQ(WideToUtf8(end.text), "Task has finished successfully.");
    EXPECT_TRUE(shot) << "the video step was not seen: " << end.indicators.Text();
    EXPECT_TRUE(closeAsked);
    ExpectStepByStep(end.indicators);
    ASSERT_FALSE(end.indicators.seen.empty());
    EXPECT_EQ(end.indicators.seen.back(), std::vector<int>(kIsoRows.size(), Done)) << end.indicators.Text();
    std::set<int> currents;
    for (const auto& states : end.indicators.seen)
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i] == Current)
                currents.insert(static_cast<int>(i));
    EXPECT_GE(currents.size(), 2u) << "the indicators did not advance step by step: " << end.indicators.Text();

    // The close request was refused: the program and its window are there.
    EXPECT_FALSE(program.HasEnded());
    bool mapped = false;
    for (unsigned long xid : ProbeWindowsOfProcess(program.Id()))
        mapped = mapped || xid == main;
    EXPECT_TRUE(mapped) << "the main window went during the job";

    const std::string lsdvd = CommandOutput("lsdvd " + Quoted(output / "dvd") + " 2>/dev/null");
    EXPECT_NE(lsdvd.find("Title: 01, Length: 00:00:02"), std::string::npos) << lsdvd;
    EXPECT_NE(lsdvd.find("Title: 02, Length: 00:00:02"), std::string::npos) << lsdvd;
    EXPECT_NE(lsdvd.find("Chapters: 01"), std::string::npos) << lsdvd;
    EXPECT_EQ(lsdvd.find("Title: 03"), std::string::npos) << lsdvd;
    // The menu: the video manager holds a menu stream.
    std::error_code ec;
    EXPECT_GT(fs::file_size(output / "dvd" / "VIDEO_TS" / "VIDEO_TS.VOB", ec), 0u);
    EXPECT_EQ(IsoVolumeId(output / "My DVD.iso"), "Summer 2026");
    EXPECT_EQ(Names(output.Path()), (std::set<std::string>{"dvd", "My DVD.iso"}));
}

TEST_F(DaskenoJob, AnAbortAndAJobWithoutOutputLeaveNothing)
{
    AddClips();
    ASSERT_FALSE(HasFatalFailure());
    ChooseImageInto(output.Path());
    ASSERT_FALSE(HasFatalFailure());

    bool aborted = false;
    JobEnd end = RunJob(kIsoRows, [&](const std::vector<int>& states, const Placed& dialog) {
        if (states[0] == Current && !aborted) {
            const RECT& abort = marks.abort;
            ProbeClick(dialog.rect.left + (abort.left + abort.right) / 2, dialog.rect.top + (abort.top + abort.bottom) / 2);
            aborted = true;
        }
    });
    EXPECT_TRUE(aborted) << "the video step was not seen: " << end.indicators.Text();
    EXPECT_EQ(WideToUtf8(end.text), "Task has been aborted by user.");
    ExpectStepByStep(end.indicators);
    EXPECT_EQ(Names(output.Path()), std::set<std::string>{}) << "something half made is left";

    // Neither the image nor a disc: the job fails before any step.
    Click(L"checkCreateISO");
    end = RunJob(kIsoRows);
    EXPECT_EQ(end.reasons, std::vector<std::wstring>{kNothingToMake});
    EXPECT_EQ(WideToUtf8(end.text), "Task was failed.");
    for (const std::vector<int>& states : end.indicators.seen)
        EXPECT_EQ(states, std::vector<int>(kIsoRows.size(), Pending)) << end.indicators.Text();
    EXPECT_EQ(Names(output.Path()), std::set<std::string>{});
    EXPECT_FALSE(program.HasEnded());
}

// The same program on an X server of the test's own, which the test then takes away.
class DaskenoOnALostDisplay : public DaskenoJob {
protected:
    void SetUp() override
    {
        for (int number = 40 + getpid() % 400; !server; ++number) {
            const std::string name = ":" + std::to_string(number);
            if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            auto started = std::make_unique<ChildProcess>();
            ChildProcessSpec spec;
            spec.argv = {"/usr/bin/Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
            spec.outputFile = (home / "server.txt").string();
            spec.errorFile = spec.outputFile;
            ASSERT_TRUE(started->Spawn(spec));
            // Another server may have taken the number first: this one then ends.
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (WaitUntil([&] { return started->HasEnded() || fs::exists(socket); }) && !started->HasEnded()) {
                server = std::move(started);
                ::setenv("DISPLAY", name.c_str(), 1);
            }
        }
        DaskenoJob::SetUp();
    }
    void TearDown() override
    {
        DaskenoJob::TearDown();
        if (server && !server->HasEnded())
            server->KillGroup();
    }

    // Takes the X server away and waits for the program to end.
    void LoseTheDisplay()
    {
        ASSERT_TRUE(server->KillGroup());
        ASSERT_TRUE(WaitUntil([&] { return program.HasEnded(); })) << "the program stays without its display";
    }

    // The processes whose command line names one of the test's folders.
    std::vector<std::string> ProcessesOfTheTest() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            std::string line = ReadText(entry.path() / "cmdline");
            std::replace(line.begin(), line.end(), '\0', ' ');
            if (line.find(media.Path().string()) != std::string::npos ||
                line.find(output.Path().string()) != std::string::npos)
                found.push_back(entry.path().filename().string() + ": " + line);
        }
        return found;
    }

    std::unique_ptr<ChildProcess> server;
};

TEST_F(DaskenoOnALostDisplay, AnIdleProgramEndsWithAStatusAndSaysWhy)
{
    LoseTheDisplay();
    EXPECT_EQ(program.ExitCode(), std::optional<int>(1)) << "128 and more is a signal";
    EXPECT_NE(ReadText(home / "said.txt").find("X display was lost"), std::string::npos) << ReadText(home / "said.txt");
}

TEST_F(DaskenoOnALostDisplay, ARunningJobIsStoppedAndLeavesNothing)
{
    AddClips();
    ASSERT_FALSE(HasFatalFailure());
    ChooseImageInto(output.Path());
    ASSERT_FALSE(HasFatalFailure());
    Click(L"BtnBurnOrStop");
    std::optional<Placed> dialog = WaitWindow([&](const Placed& w) { return SizeIs(w, marks.progress); });
    ASSERT_TRUE(dialog) << "no progress dialog";
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<int> states = Indicators(*dialog, kIsoRows);
        return !states.empty() && states[0] == Current;
    })) << "the video step was not seen";

    LoseTheDisplay();
    EXPECT_EQ(program.ExitCode(), std::optional<int>(1)) << "128 and more is a signal";
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOfTheTest().empty(); }))
        << "left running: " << ::testing::PrintToString(ProcessesOfTheTest());
    EXPECT_EQ(Names(output.Path()), std::set<std::string>{}) << "something half made is left";
}

}  // namespace
