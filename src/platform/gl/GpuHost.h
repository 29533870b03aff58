#pragma once

class GpuWindow;
class Stage3DProxy;

// A view that lays the GPU slot's window over itself and shows the slot's frames in it.
class GpuHost
{
public:
    virtual ~GpuHost() = default;
    // Takes the window (and its ownership) before the slot's context is made.
    virtual void hostGpuWindow(Stage3DProxy *proxy, GpuWindow *window) = 0;
};
