// A tiny library for the loader tests: one named export and the ordinal-1 one.
extern "C" int SampleAnswer()
{
    return 42;
}

extern "C" void* DllCreateObject()
{
    static int object = 7;
    return &object;
}
