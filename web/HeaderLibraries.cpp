// The bodies of the header-only libraries that Debian ships compiled as shared objects
// (libstb, libtinygltf): the browser build has no shared objects, so they are compiled here.
// tiny_gltf.h includes stb_image.h and stb_image_write.h itself; included twice with their
// bodies on, they would be defined twice.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
