// The one unit that knows where the source tree is: every other unit compiles the same in any
// clone, so their compiled results are shared between build folders. Kept small, with no header
// at all: this unit is compiled anew in every build folder, and the test programs wait for it.

const char *demoDataDirFromBuild()
{
    return ORVANE_DEMO_DATA_DIR;
}
