// Update regions, the paint cycle and the frames of top-level windows.
#include "platform/window/window_system.h"

#include "platform/window/message_queue.h"

#include <algorithm>

// `area` is in the client coordinates of `w` and is cut to its client rectangle. Any part left is
// added to the update region and wakes the owning thread; it then spreads into the children it
// overlaps, unless WS_CLIPCHILDREN is set and `allChildren` is not.
void InvalidateLocked(WindowSystem& ws, WindowObject* w, RectSet area, bool erase, bool allChildren)
{
    area.Intersect(ClientRectOf(w));
    if (!area.IsEmpty()) {
        w->update.Add(area);
        if (erase)
            w->eraseDue = true;
        if (ThreadQueue* q = ws.Queue(w->thread))
            ws.Wake(*q);
    }
    if (area.IsEmpty() || (!allChildren && (w->style & WS_CLIPCHILDREN)))
        return;
    for (WindowObject* c : w->children) {
        if (!area.Intersects(c->rect))
            continue;
        // A child whose client area does not fill its whole rectangle has a frame, which must also
        // be repainted.
        if (c->client != RECT{0, 0, c->rect.Width(), c->rect.Height()})
            c->frameDue = true;
        RectSet part = area;
        // Moves the area into the child's client coordinates; with the child at left 50 and a
        // client inset of 2, parent x 60 becomes 8.
        part.Offset(-c->rect.left - c->client.left, -c->rect.top - c->client.top);
        InvalidateLocked(ws, c, part, erase, allChildren);
    }
}

// Used when the whole window, frame and every child, has to be drawn again with erasing.
void InvalidateWhole(WindowSystem& ws, WindowObject* w)
{
    w->frameDue = true;
    InvalidateLocked(ws, w, RectSet(ClientRectOf(w)), true, true);
    if (ThreadQueue* q = ws.Queue(w->thread))
        ws.Wake(*q);
}

namespace {

// What a child covers of its parent, `client` being the parent's client origin:
// its rectangle, or its shape when it has one.
RectSet CoveredBy(const WindowObject* child, POINT client)
{
    // The shape is in the child's own window coordinates, so it is moved by the child's position
    // as well as the parent's client origin.
    RectSet covered(OffsetRectBy(child->rect, client.x, client.y));
    if (child->hasShape) {
        RectSet shape(child->shape);
        shape.Offset(client.x + child->rect.left, client.y + child->rect.top);
        covered.Intersect(shape);
    }
    return covered;
}

}  // namespace

// The part of `w` that can be drawn on, in the coordinates of its top-level frame: its client
// area, or the whole window when `wholeWindow` is set, cut by its shape. It is then clipped at
// each ancestor's client area and shape, and loses the visible siblings listed before it, which
// lie above it.
RectSet VisibleArea(WindowSystem& ws, WindowObject* w, bool wholeWindow)
{
    POINT org = ws.FrameOrigin(w);
    RECT own = wholeWindow ? RECT{0, 0, w->rect.Width(), w->rect.Height()} : w->client;
    RectSet area(OffsetRectBy(own, org.x, org.y));
    if (w->hasShape) {
        RectSet shape(w->shape);
        shape.Offset(org.x, org.y);
        area.Intersect(shape);
    }
    for (WindowObject* a = w; a->IsChild(); a = a->parent) {
        WindowObject* p = a->parent;
        POINT porg = ws.FrameOrigin(p);
        POINT pclient{porg.x + p->client.left, porg.y + p->client.top};
        area.Intersect(OffsetRectBy(p->client, porg.x, porg.y));
        if (p->hasShape) {
            RectSet shape(p->shape);
            shape.Offset(porg.x, porg.y);
            area.Intersect(shape);
        }
        for (WindowObject* s : p->children) {
            if (s == a)
                break;
            if (s->style & WS_VISIBLE)
                area.Subtract(CoveredBy(s, pclient));
        }
    }
    // With WS_CLIPCHILDREN the parent may not draw where visible children are.
    if (w->style & WS_CLIPCHILDREN) {
        POINT c{org.x + w->client.left, org.y + w->client.top};
        for (WindowObject* child : w->children)
            if (child->style & WS_VISIBLE)
                area.Subtract(CoveredBy(child, c));
    }
    return area;
}

namespace {

void EnsureFrame(WindowObject* top)
{
    int w = top->rect.Width(), h = top->rect.Height();
    // The frame is made again whenever the window size differs, so earlier pixels are dropped
    // after a resize.
    if (!top->frame || top->frame->Width() != w || top->frame->Height() != h)
        top->frame = Surface::Create(w, h, 0xFF000000u);
}

// Windows in painting order: a parent before its children, lower siblings first.
void PaintOrder(WindowObject* w, std::vector<WindowObject*>& out)
{
    out.push_back(w);
    // Children are walked back to front because the front of the list is the topmost, so upper
    // windows are painted later and end up on top.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        PaintOrder(*it, out);
}

bool NeedsPaint(WindowSystem& ws, WindowObject* w)
{
    // A hidden window, or one with a hidden ancestor, is never painted, however dirty it is.
    return (!w->update.IsEmpty() || w->frameDue) && ws.VisibleChain(w);
}

}  // namespace

bool FindPaintMessage(DWORD thread, HWND filter, MSG* out)
{
    LockedWindow f(filter);
    WindowSystem& ws = f.System();
    std::vector<WindowObject*> order;
    if (filter) {
        if (!f)
            return false;
        PaintOrder(f, order);
    } else {
        // Without a filter, every top-level window is searched in the same bottom-first order.
        for (auto it = ws.topLevels.rbegin(); it != ws.topLevels.rend(); ++it)
            PaintOrder(*it, order);
    }
    // WM_PAINT is made up here, not queued, so it comes back until BeginPaint or validation clears
    // the window.
    for (WindowObject* w : order)
        if (w->thread == thread && NeedsPaint(ws, w)) {
            *out = MSG{w->handle, WM_PAINT, 0, 0, ws.Now(), ws.cursorPos};
            return true;
        }
    return false;
}

BOOL InvalidateArea(HWND hwnd, const RectSet& area, BOOL erase)
{
    LockedWindow w(hwnd);
    WindowSystem& ws = w.System();
    if (!w)
        return FALSE;
    // Invalidation does not spread past a WS_CLIPCHILDREN window; a null `rect` in InvalidateRect
    // below means the whole client area.
    InvalidateLocked(ws, w, area, erase != FALSE, false);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    LockedWindow w(hwnd);
    WindowSystem& ws = w.System();
    if (!w)
        return FALSE;
    InvalidateLocked(ws, w, RectSet(rect ? *rect : ClientRectOf(w)), erase != FALSE, false);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    LockedWindow w(hwnd);
    if (!w)
        return FALSE;
    if (rect)
        w->update.Subtract(*rect);
    else
        w->update.Clear();
    // Once nothing is left to update, a pending erase is dropped as well.
    if (w->update.IsEmpty())
        w->eraseDue = false;
    return TRUE;
}

// The third argument is ignored; with an empty region the bounds are written as they are and FALSE
// is returned.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL)
{
    LockedWindow w(hwnd);
    if (!w)
        return FALSE;
    if (rect)
        *rect = w->update.Bounds();
    return w->update.IsEmpty() ? FALSE : TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, UINT flags)
{
    {
        LockedWindow w(hwnd);
        WindowSystem& ws = w.System();
        if (!w)
            return FALSE;
        RectSet area(rect ? *rect : ClientRectOf(w));
        if (flags & RDW_INVALIDATE) {
            if (flags & RDW_FRAME)
                w->frameDue = true;
            InvalidateLocked(ws, w, area, (flags & RDW_ERASE) != 0, (flags & RDW_ALLCHILDREN) != 0);
        }
        if (flags & RDW_VALIDATE) {
            w->update.Subtract(area);
            if (w->update.IsEmpty())
                w->eraseDue = false;
        }
    }
    // Painting happens after the lock above is released, since UpdateWindow sends messages.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow(hwnd);
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    WindowSystem& ws = WindowSystem::Get();
    DWORD me = GetCurrentThreadId();
    std::vector<HWND> order;
    {
        LockedWindow w(hwnd);
        if (!w)
            return FALSE;
        std::vector<WindowObject*> all;
        PaintOrder(w, all);
        for (WindowObject* o : all)
            if (o->thread == me)
                order.push_back(o->handle);
    }
    // One pass in painting order: each window that still needs it gets one WM_PAINT.
    for (HWND h : order) {
        WindowPtr o;
        {
            LockedWindow found(h);
            if (!found || !NeedsPaint(ws, found))
                continue;
            o = ws.FindAny(h);
        }
        DeliverMessage(o, WM_PAINT, 0, 0);
    }
    return TRUE;
}

PaintTarget* BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    WindowSystem& ws = WindowSystem::Get();
    auto target = std::make_unique<PaintTarget>();
    bool erase, frame;
    RECT bounds;
    {
        LockedWindow w(hwnd);
        if (!w || !ps)
            return nullptr;
        WindowObject* top = ws.TopLevelOf(w);
        EnsureFrame(top);
        // The update region and the erase and frame flags are taken and cleared under the lock, so
        // invalidations made while painting collect for the next cycle.
        RectSet update = w->update;
        w->update.Clear();
        erase = w->eraseDue;
        w->eraseDue = false;
        frame = w->frameDue;
        w->frameDue = false;
        bounds = update.Bounds();
        POINT org = ws.FrameOrigin(w);
        target->hwnd = hwnd;
        target->surface = top->frame;
        target->origin = {org.x + w->client.left, org.y + w->client.top};
        // The clip is what is visible of the update area, both in frame coordinates, while rcPaint
        // keeps client coordinates.
        update.Offset(target->origin.x, target->origin.y);
        target->clip = VisibleArea(ws, w, false);
        target->clip.Intersect(update);
    }
    if (frame)
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
    ps->target = target.get();
    ps->rcPaint = bounds;
    // fErase stays TRUE when WM_ERASEBKGND returns zero, meaning the background was not erased.
    ps->fErase = erase ? (SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(target.get()), 0) ? FALSE : TRUE)
                       : FALSE;
    // The caller owns the target until EndPaint takes it back through `ps`.
    return target.release();
}

namespace {

void MarkFrameDirty(HWND hwnd, const PaintTarget& target)
{
    LockedWindow w(hwnd);
    WindowSystem& ws = w.System();
    if (!w)
        return;
    WindowObject* top = ws.TopLevelOf(w);
    // Only the bounds of what was drawn are added to the top-level window's dirty rectangle, and
    // the owning thread is woken so PresentFrames sends it on.
    top->frameDirty = UnionBounds(top->frameDirty, target.clip.Bounds());
    if (ThreadQueue* q = ws.Queue(top->thread))
        ws.Wake(*q);
}

}  // namespace

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    if (!ps || !ps->target)
        return FALSE;
    std::unique_ptr<PaintTarget> target(ps->target);
    MarkFrameDirty(hwnd, *target);
    return TRUE;
}

// A target for drawing outside WM_PAINT; a hidden window gets an empty clip, so nothing it draws
// shows.
std::unique_ptr<PaintTarget> GetPaintTarget(HWND hwnd)
{
    LockedWindow w(hwnd);
    WindowSystem& ws = w.System();
    if (!w)
        return nullptr;
    WindowObject* top = ws.TopLevelOf(w);
    EnsureFrame(top);
    auto target = std::make_unique<PaintTarget>();
    POINT org = ws.FrameOrigin(w);
    target->hwnd = hwnd;
    target->surface = top->frame;
    target->origin = {org.x + w->client.left, org.y + w->client.top};
    target->clip = ws.VisibleChain(w) ? VisibleArea(ws, w, false) : RectSet();
    return target;
}

std::unique_ptr<PaintTarget> GetWindowPaintTarget(HWND hwnd)
{
    LockedWindow w(hwnd);
    if (!w)
        return nullptr;
    WindowSystem& ws = w.System();
    WindowObject* top = ws.TopLevelOf(w);
    EnsureFrame(top);
    auto target = std::make_unique<PaintTarget>();
    target->hwnd = hwnd;
    target->surface = top->frame;
    // Unlike GetPaintTarget, the origin is the window's own corner, so the frame area can be drawn
    // too.
    target->origin = ws.FrameOrigin(w);
    target->clip = ws.VisibleChain(w) ? VisibleArea(ws, w, true) : RectSet();
    return target;
}

void ReleasePaintTarget(HWND hwnd, std::unique_ptr<PaintTarget> target)
{
    if (target)
        MarkFrameDirty(hwnd, *target);
}

void PresentFrames()
{
    WindowSystem& ws = WindowSystem::Get();
    struct Job {
        HWND hwnd;
        SurfacePtr frame;
        RECT dirty;
    };
    std::vector<Job> jobs;
    WindowBackend* backend;
    {
        std::lock_guard<std::mutex> g(ws.lock);
        backend = ws.backend.get();
        DWORD me = CurrentQueue().id;
        // Only the calling thread's windows are presented. The dirty rectangle is cleared even for
        // hidden windows, so what they drew is not shown later.
        for (WindowObject* t : ws.topLevels) {
            if (t->thread != me || t->frameDirty.IsEmpty() || !t->frame)
                continue;
            if (ws.VisibleChain(t))
                jobs.push_back({t->handle, t->frame, t->frameDirty});
            t->frameDirty = {};
        }
    }
    // The backend is called after the lock is released, using the frames copied into `jobs`.
    if (backend)
        for (const Job& j : jobs)
            backend->Present(j.hwnd, *j.frame, j.dirty);
}

SurfacePtr CaptureWindowFrame(HWND hwnd)
{
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (!top)
        return nullptr;
    // Pending painting is done and presented first, so the copy shows the current contents.
    UpdateWindow(top);
    PresentFrames();
    LockedWindow t(top);
    if (!t)
        return nullptr;
    EnsureFrame(t);
    return std::make_shared<Surface>(*t->frame);
}

Painter MakePainter(const PaintTarget& target)
{
    Painter painter(target.surface);
    Region clip = Region::FromRects(target.clip.Rects());
    painter.SetClipRegion(&clip);
    // With the origin at the target, painter coordinates are client-relative, or window-relative
    // for window targets.
    painter.SetOrigin(target.origin.x, target.origin.y);
    return painter;
}
