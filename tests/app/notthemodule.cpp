// A module that any program could load, with nothing of the window module's.
extern "C" __attribute__((visibility("default"))) int some_other_entry()
{
    return 1;
}
