// How a file load reports to the loading dialog: the loader thread calls these,
// the receiver passes them on without waiting for the user-interface thread.
#pragma once

class ILoadingEventSink {
public:
    virtual void OnProgress(int current, int total) = 0;
    virtual void OnFinished(int result) = 0;
    // `text` is a constant that outlives the load.
    virtual void OnTitle(const wchar_t* text) = 0;

protected:
    ~ILoadingEventSink() = default;
};
