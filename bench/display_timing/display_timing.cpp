// Times display_image in the Windows build (under Wine, against its GDI+) on the native benchmark's
// scenes: a 24-megapixel page into a 1920 x 1080 memory DC at fit zoom, 100% and 400%.
#include <chrono>
#include <cstdio>

#include "../display_scenes.h"

int main() {
    Vellumcrafting::CGdiPlusInit gdiplus;
    Vellumcrafting::CVellumcraft image;
    vcbench::make_page(image);
    vcbench::ViewDC view;
    for (const auto& scene : vcbench::scenes) {
        vcbench::set_scene(image, scene);
        int status = image.display_image(view.dc(), vcbench::background, vcbench::shade);  // warm-up
        const int rounds = 5;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) status |= image.display_image(view.dc(), vcbench::background, vcbench::shade);
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        std::printf("display_image %-5s %8.1f ms per frame (status %d)\n", scene.name, spent.count() / rounds, status);
    }
    return 0;
}
