#include "vellox_test.h"

int main(int argc, char** argv)
{
    return vellox_test::runAll(argc, argv);
}
