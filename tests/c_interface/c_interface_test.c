/* The C interface from a C99 host: every function once at least, each result checked. The same source builds
 * with gcc and clang on Linux, with mingw-w64, and with clang for the Visual Studio ABI, run under Wine.
 *   c_interface_tests [DATA_FOLDER OUTPUT_FOLDER]     (no trailing slash; default: the build's, compiled in) */
#include <stdio.h>
#include <string.h>

#include "VellumcraftC.h"

/* Drives the library through its C functions alone, as a host program would, and counts the
   expectations that do not hold. A failed check is printed and added to this counter, and the run
   goes on, so one run reports as many failures as it can; the exit code comes from the counter at
   the end. Each check function makes its own image objects and destroys them before it returns, so
   the checks share only this counter, the two folder names and the static buffer in which paths
   are joined. The checks that load or save pages run between the start and the stop of GDI+ in
   main. */
static int failures = 0;

/* The condition is evaluated once, so a call with side effects may stand in it. The do/while
   wrapper makes the macro one statement, usable after an if without braces. A failure does not
   leave the function: code that cannot go on after one has to test the condition again itself, as
   copy_rows and make_host_DIB do. */
#define CHECK(condition)                                                   \
    do {                                                                   \
        if (!(condition)) {                                                \
            printf("%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                    \
        }                                                                  \
    } while (0)

#define CHECK_STATUS(expected, call) CHECK((call) == (expected))

/* The build's folders are the defaults; main replaces both together when it is given two
   arguments. Each holds at most 511 characters and the terminating NUL. */
static char data_folder[512] = C_TEST_DATA;
static char output_folder[512] = C_TEST_OUTPUT;

/* Joins a folder and a file name into a static buffer; the length is what the library's calls take. */
static const char* path_in(const char* folder, const char* name, UINT* length) {
    /* One buffer serves every call, so a path is good only until the next path_in, and load_page
       makes such a call too. A check that needs two paths at once copies the first into an array
       of its own. Nothing here tests the size: folder, slash, name and NUL must fit in 1024 bytes,
       which folders of at most 511 characters and the short names used here do. */
    static char path[1024];
    size_t used = strlen(folder);
    memcpy(path, folder, used);
    path[used++] = '/';
    strcpy(path + used, name);
    *length = (UINT)strlen(path);
    return path;
}

/* Returns the library's status unchanged for the caller to compare. It overwrites the buffer of
   path_in, so a path wanted after a load must be joined after it. */
static int load_page(vellumcraft_image* image, const char* name, UINT page) {
    UINT length = 0;
    const char* path = path_in(data_folder, name, &length);
    return vellumcraft_load_file_page(image, path, length, page);
}

/* The page's rows, copied out; the caller's buffer holds them. */
static DWORD copy_rows(const vellumcraft_image* image, BYTE* rows, DWORD capacity) {
    DWORD size = 0;
    vellumcraft_DIB_area_size_get(image, &size);
    CHECK(size > 0 && size <= capacity);
    /* The check above only records a failure. The copy takes no capacity, so a size larger than
       the buffer has to stop here or the rows would be written past its end. The 0 returned then
       also keeps the callers' memcmp within their buffers. */
    if (size == 0 || size > capacity) return 0;
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_DIB_area_get(image, rows));
    return size;
}

/* A DIB of the host's own in a moveable block, 24 bits a pixel, every pixel one colour, 96 dpi. */
static HGLOBAL make_host_DIB(LONG width, LONG height, BYTE blue, BYTE green, BYTE red) {
    /* Rows of a DIB are padded to a multiple of four bytes: 3 pixels take 9 bytes and a stride of
       12, while 8 pixels take 24 and need no padding. */
    const DWORD stride = ((DWORD)width * 3 + 3) / 4 * 4;
    BITMAPINFOHEADER header;
    /* Header and rows lie in one block, with no colour table between them, since 24-bit pixels
       have none. The zero fill settles the padding bytes, which the loops below do not write. The
       caller owns the block and frees it with GlobalFree. */
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof header + stride * (DWORD)height);
    BYTE* bytes;
    LONG x, y;
    CHECK(block != NULL);
    if (block == NULL) return NULL;
    memset(&header, 0, sizeof header);
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    /* The header counts pixels per metre: 3780 x 0.0254 is 96.01, which reads back as 96 dpi. */
    header.biXPelsPerMeter = header.biYPelsPerMeter = 3780;
    bytes = (BYTE*)GlobalLock(block);
    memcpy(bytes, &header, sizeof header);
    for (y = 0; y < height; ++y) {
        for (x = 0; x < width; ++x) {
            BYTE* pixel = bytes + sizeof header + (DWORD)y * stride + (DWORD)x * 3;
            /* A 24-bit DIB stores blue first and red last. The positive height makes the rows
               bottom-up, which does not show here because every pixel is the same. */
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        }
    }
    GlobalUnlock(block);
    return block;
}

static void check_version(void) {
    /* The function answers for the library linked in, the macro for the header compiled here; the
       two must agree. */
    CHECK(vellumcraft_c_interface_version() == VELLUMCRAFT_C_INTERFACE_VERSION);
    CHECK(VELLUMCRAFT_VERSION >= 100);
}

/* A null handle or result place answers the null-pointer status, or nothing, and changes nothing. */
static void check_null_handles(void) {
    vellumcraft_image* image = vellumcraft_create();
    /* The marker 99 is an answer none of these calls should give, so finding it again shows that
       nothing was written, and finding another value shows that something was. */
    UINT count = 99;
    int32_t mode = 99;
    INT position = 99;
    CHECK(image != NULL);
    CHECK(vellumcraft_copy(NULL) == NULL);
    CHECK(vellumcraft_image_is_valid(NULL) == 0);
    vellumcraft_page_count_get(NULL, &count);
    CHECK(count == 99);
    /* With a real handle the count is written even though no page is loaded: 99 becomes 0. */
    vellumcraft_page_count_get(image, &count);
    CHECK(count == 0);
    /* This call has no status to look at; the test is that it returns. */
    vellumcraft_page_count_get(image, NULL);
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_load_file(NULL, "x.png", 5));
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_IP_contrast_invert(NULL));
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_get_save_mode(image, "PNG", NULL));
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_get_scroll_pos(image, 0, NULL));
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_get_scroll_pos(NULL, 0, &position));
    CHECK(position == 99);
    /* A null extension is treated as one that is not known, not as a null pointer, and the mode is
       still written: 99 becomes the value for no mode. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_MODE, vellumcraft_get_save_mode(image, NULL, &mode));
    CHECK(mode == VELLUMCRAFT_SAVE_MODE_NONE);
    /* The members' own answers for an object with no page. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_NO_IMAGE, vellumcraft_IP_contrast_invert(image));
    CHECK_STATUS(VELLUMCRAFT_STATUS_IMAGING_FAILED, vellumcraft_rotate_multiple_90(image, 1));
    /* Here the handle is good and the page is what the object lacks, yet the status expected is
       the null-pointer one, unlike the inversion and the turn above. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_save_file(image, "x.png", 5, VELLUMCRAFT_SAVE_MODE_PNG));
    /* Assigning from or to null and destroying null have to do nothing. The last destroy shows the
       object is still usable as a handle after them. */
    vellumcraft_assign(image, NULL);
    vellumcraft_assign(NULL, image);
    vellumcraft_destroy(NULL);
    vellumcraft_destroy(image);
}

/* Pages of a TIFF of three, their sizes and resolutions, and one past the last. */
static void check_pages(void) {
    static const struct {
        UINT page;
        LONG width, height, dpi_x, dpi_y;
    } pages[] = {{0, 7, 5, 300, 150}, {1, 9, 4, 200, 200}, {2, 5, 6, 72, 96}};
    /* One object takes the three pages in turn, so each load also has to replace the size,
       resolution and rectangle of the page before. */
    vellumcraft_image* image = vellumcraft_create();
    size_t i;
    for (i = 0; i < sizeof pages / sizeof pages[0]; ++i) {
        LONG width = 0, height = 0, dpi_x = 0, dpi_y = 0;
        WORD bits = 0;
        UINT count = 0;
        /* Starts at ones, so that the zeros expected at the left and top must have been written by
           the call. */
        RECT extent = {1, 1, 1, 1};
        CHECK_STATUS(VELLUMCRAFT_STATUS_OK, load_page(image, "tiff_pages_mixed.tif", pages[i].page));
        CHECK(vellumcraft_image_is_valid(image) == 1);
        vellumcraft_image_dimensions_get(image, &width, &height, &bits);
        vellumcraft_image_resolution_get(image, &dpi_x, &dpi_y);
        vellumcraft_page_count_get(image, &count);
        vellumcraft_image_rect_get(image, &extent);
        CHECK(width == pages[i].width && height == pages[i].height && bits == 24);
        CHECK(dpi_x == pages[i].dpi_x && dpi_y == pages[i].dpi_y);
        CHECK(count == 3);
        /* The rectangle includes its last column and row: a page of 7 x 5 gives right 6 and bottom
           4. */
        CHECK(extent.left == 0 && extent.top == 0 && extent.right == width - 1 && extent.bottom == height - 1);
    }
    /* Pages count from 0, so index 3 is one past the last of three. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_NO_SUCH_PAGE, load_page(image, "tiff_pages_mixed.tif", 3));
    CHECK_STATUS(VELLUMCRAFT_STATUS_IMAGING_FAILED, load_page(image, "no_such_file.png", 0));
    /* After the file that cannot be opened, the object holds no page; the load of the PNG below
       starts from that state. */
    CHECK(vellumcraft_image_is_valid(image) == 0);
    {
        UINT length = 0;
        const char* path = path_in(data_folder, "png_rgb_300x150dpi.png", &length);
        CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_load_file(image, path, length));
        /* The same path with a length of 0: the count decides what is read, not the terminating
           NUL. */
        CHECK_STATUS(VELLUMCRAFT_STATUS_PATH_CONVERSION_FAILED, vellumcraft_load_file(image, path, 0));
    }
    vellumcraft_destroy(image);
}

/* A quarter turn exchanges the sides and moves the top-left pixel to the top-right; three more bring the page
 * back. */
static void check_turns(void) {
    static BYTE before[4096], after[4096];
    vellumcraft_image* image = vellumcraft_create();
    LONG width = 0, height = 0;
    WORD bits = 0;
    DWORD size;
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, load_page(image, "tiff_pages_mixed.tif", 0));
    size = copy_rows(image, before, sizeof before);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_rotate_multiple_90(image, 1));
    vellumcraft_image_dimensions_get(image, &width, &height, &bits);
    CHECK(width == 5 && height == 7);
    /* Turns count modulo four, so 7 is three quarter turns. With the one above that makes 8, two
       full rounds, and the page must be as it was. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_rotate_multiple_90(image, 7));
    vellumcraft_image_dimensions_get(image, &width, &height, &bits);
    CHECK(width == 7 && height == 5);
    /* The sizes are compared first, because memcmp reads that many bytes from both buffers. */
    CHECK(copy_rows(image, after, sizeof after) == size && memcmp(before, after, size) == 0);
    vellumcraft_destroy(image);
}

/* Inversion shows in every copy, and twice gives the page back. */
static void check_inversion_is_shared(void) {
    static BYTE before[4096], after[4096];
    vellumcraft_image* image = vellumcraft_create();
    vellumcraft_image* copy;
    vellumcraft_image* assigned = vellumcraft_create();
    HGLOBAL block = NULL, copy_block = NULL, assigned_block = NULL;
    DWORD size, i;
    int all_inverted = 1;
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, load_page(image, "tiff_pages_mixed.tif", 1));
    /* Two ways to share a page: a new object made as a copy, and an existing object assigned to.
       The assignment goes through the copy, so the third object has its page at second hand. */
    copy = vellumcraft_copy(image);
    vellumcraft_assign(assigned, copy);
    vellumcraft_image_DIB_pntr_get(image, &block);
    vellumcraft_image_DIB_pntr_get(copy, &copy_block);
    vellumcraft_image_DIB_pntr_get(assigned, &assigned_block);
    /* Sharing means the same handle, not equal contents. The rest of the check rests on this: a
       change made through one object is read through another. */
    CHECK(block != NULL && copy_block == block && assigned_block == block);
    size = copy_rows(image, before, sizeof before);
    /* The inversion goes in through the copy and is read through the assigned object, so a private
       block made for the change would show here. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_IP_contrast_invert(copy));
    CHECK(copy_rows(assigned, after, sizeof after) == size);
    /* Each byte and its inverse add up to 255, as 0x10 and 0xEF do. The bytes are widened to int
       before the addition, so a sum such as 300 stays 300 and cannot wrap round to a false match.
       One wrong byte clears the flag for good. */
    for (i = 0; i < size; ++i) all_inverted &= after[i] + before[i] == 255;
    CHECK(all_inverted);
    /* The copy goes before the second inversion, which must still reach the block the other two
       objects hold. */
    vellumcraft_destroy(copy);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_IP_contrast_invert(image));
    CHECK(copy_rows(assigned, after, sizeof after) == size && memcmp(before, after, size) == 0);
    vellumcraft_destroy(image);
    vellumcraft_destroy(assigned);
}

/* Extensions as plain strings, and a saved PNG that loads back pixel for pixel. */
static void check_saving(void) {
    /* The rows fix the rule for extensions: upper case, without the dot, and nothing after the
       name. A refusal also sets the mode to none. */
    static const struct {
        const char* extension;
        int status;
        int32_t mode;
    } extensions[] = {{"BMP", VELLUMCRAFT_STATUS_OK, VELLUMCRAFT_SAVE_MODE_BMP},
                      {"TIFF", VELLUMCRAFT_STATUS_OK, VELLUMCRAFT_SAVE_MODE_TIFF},
                      {"JFIF", VELLUMCRAFT_STATUS_OK, VELLUMCRAFT_SAVE_MODE_JPEG},
                      {"PNG", VELLUMCRAFT_STATUS_OK, VELLUMCRAFT_SAVE_MODE_PNG},
                      {"png", VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_MODE, VELLUMCRAFT_SAVE_MODE_NONE},
                      {".PNG", VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_MODE, VELLUMCRAFT_SAVE_MODE_NONE},
                      {"PNG\xC3\xA9", VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_MODE, VELLUMCRAFT_SAVE_MODE_NONE},
                      {"GIF", VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_MODE, VELLUMCRAFT_SAVE_MODE_NONE},
                      {"", VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_MODE, VELLUMCRAFT_SAVE_MODE_NONE}};
    static BYTE before[4096], after[4096];
    vellumcraft_image* image = vellumcraft_create();
    vellumcraft_image* reloaded = vellumcraft_create();
    size_t i;
    UINT length = 0;
    const char* path;
    DWORD size;
    LONG dpi_x = 0, dpi_y = 0;
    for (i = 0; i < sizeof extensions / sizeof extensions[0]; ++i) {
        /* Set again for each row, so that a mode left from the row before cannot pass for an
           answer. */
        int32_t mode = 99;
        CHECK_STATUS(extensions[i].status, vellumcraft_get_save_mode(image, extensions[i].extension, &mode));
        CHECK(mode == extensions[i].mode);
    }
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, load_page(image, "tiff_pages_mixed.tif", 2));
    /* The page was stored at 72 x 96 dpi. Setting other values shows, after the reload, that the
       file got the object's resolution and not the source's. */
    vellumcraft_image_resolution_set(image, 120, 240);
    /* Joined only after load_page, which uses the same buffer. No other path is joined before the
       last use below, so the pointer stays good through the saves and the load. */
    path = path_in(output_folder, "c_interface_saved.png", &length);
    /* The number 5 is refused as a save mode, and the same object and path then serve the save
       that succeeds. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_MODE, vellumcraft_save_file(image, path, length, 5));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_save_file(image, path, length, VELLUMCRAFT_SAVE_MODE_PNG));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_load_file(reloaded, path, length));
    size = copy_rows(image, before, sizeof before);
    CHECK(copy_rows(reloaded, after, sizeof after) == size && memcmp(before, after, size) == 0);
    vellumcraft_image_resolution_get(reloaded, &dpi_x, &dpi_y);
    /* PNG stores whole pixels per metre: 120 dpi becomes 4724 and 240 becomes 9449. These read
       back as 119.99 and 240.005, so the values match only after rounding to the nearest whole
       number. */
    CHECK(dpi_x == 120 && dpi_y == 240);
    vellumcraft_destroy(image);
    vellumcraft_destroy(reloaded);
}

/* Saving with options: null options, a refused combination that keeps the target, and a bilevel page saved at
   the smallest depth that loads back pixel for pixel. */
static void check_saving_with_options(void) {
    static BYTE before[32768], after[32768];
    vellumcraft_image* image = vellumcraft_create();
    vellumcraft_image* reloaded = vellumcraft_create();
    vellumcraft_save_options options = {0, VELLUMCRAFT_COMPRESSION_DEFAULT, VELLUMCRAFT_DEPTH_DEFAULT};
    UINT length = 0;
    const char* path;
    DWORD size;
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, load_page(image, "tiff_bilevel_g4.tif", 0));
    /* Each compiler's build of this program has a file of its own: the two may run at once. */
#ifdef __clang__
    path = path_in(output_folder, "c_interface_options_clang.tif", &length);
#else
    path = path_in(output_folder, "c_interface_options.tif", &length);
#endif
    /* A file left by an earlier run would defeat the test below that the refused save created
       none. */
    remove(path);
    /* Null options are refused by this function; vellumcraft_save_file_wide accepts them. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER,
                 vellumcraft_save_file_with_options(image, path, length, VELLUMCRAFT_SAVE_MODE_TIFF, NULL));
    /* A quality given with a TIFF is the combination that must be refused. */
    options.quality = 50;
    CHECK_STATUS(VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_OPTIONS,
                 vellumcraft_save_file_with_options(image, path, length, VELLUMCRAFT_SAVE_MODE_TIFF, &options));
    /* The file was removed above, so failing to open it shows that neither refused call created
       it. */
    CHECK(fopen(path, "rb") == NULL);
    /* The quality has to go back to 0 first, or the save with automatic compression and depth
       would be refused for the same reason as before. */
    options.quality = 0;
    options.compression = VELLUMCRAFT_COMPRESSION_AUTO;
    options.depth = VELLUMCRAFT_DEPTH_AUTO;
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK,
                 vellumcraft_save_file_with_options(image, path, length, VELLUMCRAFT_SAVE_MODE_TIFF, &options));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_load_file(reloaded, path, length));
    size = copy_rows(image, before, sizeof before);
    /* The size must be above 0, since a comparison of no bytes would succeed and prove nothing. */
    CHECK(size > 0 && copy_rows(reloaded, after, sizeof after) == size && memcmp(before, after, size) == 0);
    vellumcraft_destroy(image);
    vellumcraft_destroy(reloaded);
}

/* Sharing a block that image objects hold, and copying one the host made. */
static void check_DIB_exchange(void) {
    vellumcraft_image* image = vellumcraft_create();
    vellumcraft_image* sharer = vellumcraft_create();
    HGLOBAL block = NULL, shared = NULL, host_block;
    UINT count = 0;
    LONG width = 0, height = 0;
    WORD bits = 0;
    /* A null block is answered with the out-of-memory status, not the null-pointer one, although
       the object's handle is good. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OUT_OF_MEMORY, vellumcraft_image_import_DIB(sharer, NULL));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, load_page(image, "tiff_pages_mixed.tif", 0));
    vellumcraft_image_DIB_pntr_get(image, &block);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_image_import_DIB(sharer, block));
    vellumcraft_image_DIB_pntr_get(sharer, &shared);
    vellumcraft_page_count_get(sharer, &count);
    /* The handle is the same, so no copy was made. The page count is 1, though the object the
       block came from had loaded a file of three pages. */
    CHECK(shared == block && count == 1);
    /* The object that loaded the page goes first. The dimensions read afterwards come from the
       sharer, which must have kept the block alive. */
    vellumcraft_destroy(image);
    vellumcraft_image_dimensions_get(sharer, &width, &height, &bits);
    CHECK(width == 7 && height == 5);

    /* A DIB of the host's own is copied into a block of the object's own. */
    host_block = make_host_DIB(3, 2, 0x11, 0x22, 0x33);
    /* If the block could not be made, the failure is already counted and the rest is skipped. */
    if (host_block != NULL) {
        LONG dpi_x = 0, dpi_y = 0;
        CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_image_import_DIB(sharer, host_block));
        vellumcraft_image_dimensions_get(sharer, &width, &height, &bits);
        vellumcraft_image_resolution_get(sharer, &dpi_x, &dpi_y);
        CHECK(width == 3 && height == 2 && dpi_x == 96 && dpi_y == 96);
        vellumcraft_image_DIB_pntr_get(sharer, &shared);
        /* The object's handle is read as an address here, without GlobalLock. The rows follow the
           header directly, and offset 2 in the first pixel is its red byte, after blue and green:
           0x33. */
        CHECK(shared != host_block && ((const BYTE*)shared)[sizeof(BITMAPINFOHEADER) + 2] == 0x33);
        /* The host still owns its block after the import and frees it while the object lives on
           with its own copy. */
        GlobalFree(host_block);
    }
    vellumcraft_destroy(sharer);
}

/* Layout, zoom, point mapping and scrolling on a page of 7 x 5. */
static void check_view(void) {
    vellumcraft_image* image = vellumcraft_create();
    RECT area = {0, 0, 21, 15}, laid_out, describe = {0, 0, 42, 1};
    POINT point = {12, 9};
    UINT zoom = 0, vertical = 0, horizontal = 0, position = 3;
    INT scrolled = -1;
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, load_page(image, "tiff_pages_mixed.tif", 0));
    /* At 200 the 7 x 5 page spans 2 x 6 = 12 by 2 x 4 = 8, because the rectangles count to the
       last pixel. Centred in 21 x 15, the left is (21 - 12) / 2 = 4 and the top (15 - 8) / 2 = 3,
       both rounded down, which gives right 16 and bottom 11. */
    vellumcraft_display_zoom_set(image, 200);
    vellumcraft_device_rect_set(image, area);
    vellumcraft_device_rect_get(image, &laid_out);
    CHECK(laid_out.left == 4 && laid_out.top == 3 && laid_out.right == 16 && laid_out.bottom == 11);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_display_zoom_describe(image, describe, &zoom));
    /* The rectangle described is 42 wide, twice the device area's 21, and the zoom expected is
       half of the 200 set above. */
    CHECK(zoom == 100);
    /* With no width left there is nothing to divide by, and the zoom has no value. */
    describe.right = 0;
    CHECK_STATUS(VELLUMCRAFT_STATUS_ZOOM_UNDEFINED, vellumcraft_display_zoom_describe(image, describe, &zoom));
    vellumcraft_display_device_to_image(image, &point);
    /* Take off the left and top of the page, then divide by the zoom factor of 2: (12 - 4) / 2 = 4
       and (9 - 3) / 2 = 3. The way back gives 4 x 2 + 4 = 12 and 3 x 2 + 3 = 9. */
    CHECK(point.x == 4 && point.y == 3);
    vellumcraft_display_image_to_device(image, &point);
    CHECK(point.x == 12 && point.y == 9);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_display_scroll_image(image, SB_HORZ, SB_LINEDOWN, &position, 5));
    /* The position starts at 3 so that the answer is seen to be written: one line on from the
       start is 1, and the object's own scroll position must agree. */
    CHECK(position == 1);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_get_scroll_pos(image, SB_HORZ, &scrolled));
    CHECK(scrolled == 1);
    /* Bars 0 and 1 are the horizontal and the vertical one; 2 is refused before it can be taken
       for either. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_BAD_SCROLL_BAR, vellumcraft_display_scroll_image(image, 2, SB_TOP, &position, 5));
    point.x = 20;
    point.y = 10;
    vellumcraft_display_scroll_area_set(image, point, &vertical, &horizontal);
    /* The positions expected are the page's left and top plus the point, less half of the device
       area rounded down: 21 / 2 = 10 and 15 / 2 = 7. That makes 14 across and 6 down. */
    CHECK(horizontal == 4 + 20 - 10 && vertical == 3 + 10 - 7);
    vellumcraft_set_template_rect(image, area);
    vellumcraft_destroy(image);
}

/* A page of one colour, 8 x 8, drawn into a memory DC of 21 x 15: the background around it, the page's colour
 * inside the template (its left four columns), the shade (opaque red, 0xAARRGGBB) over the rest. */
static void check_drawing(void) {
    enum { width = 21, height = 15 };
    vellumcraft_image* image = vellumcraft_create();
    /* The template is in the page's own pixels and includes its last column, so 0 to 3 are four
       columns. With the page drawn from x = 7, they fall on x = 7 to 10 of the device. */
    RECT area = {0, 0, width, height}, laid_out, template_rect = {0, 0, 3, 7};
    BITMAPINFO info;
    void* bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP section;
    /* Stays null unless the section was selected into the DC. It decides below whether there are
       pixels to read and a bitmap to put back. */
    HGDIOBJ previous = NULL;
    HGLOBAL page = make_host_DIB(8, 8, 0x30, 0x60, 0x90);
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    CHECK(dc != NULL && section != NULL && bits != NULL);
    if (dc != NULL && section != NULL && bits != NULL) previous = SelectObject(dc, section);

    /* Before a page is imported there is nothing to draw, and the status says so even though the
       DC exists. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_display_image(image, dc, 0, 0));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_image_import_DIB(image, page));
    vellumcraft_device_rect_set(image, area);
    vellumcraft_device_rect_get(image, &laid_out);
    /* At the zoom a new object has, the 8 x 8 page spans 7 by 7 to its last pixel: (21 - 7) / 2 =
       7 and (15 - 7) / 2 = 4 are its left and top. */
    CHECK(laid_out.left == 7 && laid_out.top == 4 && laid_out.right == 14 && laid_out.bottom == 11);
    vellumcraft_set_template_rect(image, template_rect);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_display_image(image, dc, RGB(0x10, 0x20, 0x30), 0xFFFF0000u));
    /* GDI may hold drawing calls back in a batch. They must be carried out before the section's
       memory is read directly. */
    GdiFlush();
    if (previous != NULL) {
        /* The section is bottom-up, 4 bytes a pixel: blue, green, red, unused. */
        const DWORD* pixels = (const DWORD*)bits;
/* Turns a top-down y into the row of a bottom-up section and drops the unused top byte. The corner
   (0, 0) is at 14 x 21 = 294, the start of the last row in memory, and (20, 14) is at 20, the end
   of the first. */
#define PIXEL(x, y) (pixels[(height - 1 - (y)) * width + (x)] & 0xFFFFFFu)
        /* Two opposite corners, both outside the page. RGB() keeps red in the low byte, while a
           pixel read as a DWORD has red highest, so RGB(0x10, 0x20, 0x30) reads as 0x102030. */
        CHECK(PIXEL(0, 0) == 0x102030u && PIXEL(20, 14) == 0x102030u);
        /* Device x = 8 is the page's column 1, inside the template, so the page's colour shows
           unshaded: red 0x90, green 0x60, blue 0x30. */
        CHECK(PIXEL(8, 7) == 0x906030u);
        /* Device x = 12 is column 5, outside the template. The shade is opaque, so nothing of the
           page's colour is left in the result. */
        CHECK(PIXEL(12, 7) == 0xFF0000u);
#undef PIXEL
        /* A bitmap cannot be deleted while a DC has it selected, so the DC's first bitmap goes
           back in before the section and then the DC are deleted. */
        SelectObject(dc, previous);
    }
    if (section != NULL) DeleteObject(section);
    if (dc != NULL) DeleteDC(dc);
    if (page != NULL) GlobalFree(page);
    vellumcraft_destroy(image);
}

/* A page saved into memory loads back from it as from its file; the bytes are the library's to free. */
static void check_memory(void) {
    static BYTE before[4096], after[4096];
    vellumcraft_image* image = vellumcraft_create();
    vellumcraft_image* reloaded = vellumcraft_create();
    /* Neither value is one a failed save may leave: the first refusal has to clear both the
       pointer and the length. */
    void* bytes = (void*)1;
    size_t length = 7;
    DWORD size;
    UINT pages = 0;
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER,
                 vellumcraft_save_memory(image, VELLUMCRAFT_SAVE_MODE_TIFF, &bytes, &length));
    CHECK(bytes == NULL && length == 0);
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER,
                 vellumcraft_save_memory(image, VELLUMCRAFT_SAVE_MODE_TIFF, NULL, &length));
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_load_memory(NULL, "BM", 2));
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_load_memory(image, NULL, 2));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, load_page(image, "tiff_pages_mixed.tif", 1));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_save_memory(image, VELLUMCRAFT_SAVE_MODE_TIFF, &bytes, &length));
    /* A TIFF begins with a header of 8 bytes, so a real file must be longer. */
    CHECK(bytes != NULL && length > 8);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_load_memory(reloaded, bytes, length));
    size = copy_rows(image, before, sizeof before);
    CHECK(copy_rows(reloaded, after, sizeof after) == size && memcmp(before, after, size) == 0);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_load_memory_page(reloaded, bytes, length, 0));
    /* One page was saved, although the source file had three, so index 1 is already past the last. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_NO_SUCH_PAGE, vellumcraft_load_memory_page(reloaded, bytes, length, 1));
    vellumcraft_page_count_get(reloaded, &pages);
    /* The refused load leaves the page loaded from index 0, and its count, in place. */
    CHECK(pages == 1);
    /* Freed only now, after the last load that reads the bytes. They go back through the library's
       own call and not through free. */
    vellumcraft_memory_free(bytes);
    {
        /* A quality is JPEG's: PNG refuses it, and JPEG takes it. */
        vellumcraft_save_options options = {50, 0, 0};
        CHECK_STATUS(VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_OPTIONS,
                     vellumcraft_save_memory_options(image, VELLUMCRAFT_SAVE_MODE_PNG, &options, &bytes, &length));
        /* The pointer still held the address freed above. The refused save must set it to null, or
           a host would free the same bytes twice. */
        CHECK(bytes == NULL);
        CHECK_STATUS(VELLUMCRAFT_STATUS_OK,
                     vellumcraft_save_memory_options(image, VELLUMCRAFT_SAVE_MODE_JPEG, &options, &bytes, &length));
        /* A JPEG file begins with the bytes FF D8; the first is tested, and the length shows that
           more follows the two. */
        CHECK(bytes != NULL && length > 2 && ((BYTE*)bytes)[0] == 0xFF);
        vellumcraft_memory_free(bytes);
    }
    vellumcraft_memory_free(NULL);
    vellumcraft_destroy(image);
    vellumcraft_destroy(reloaded);
}

/* A document of two pages: one image object's page with options, and one page of a file as it is. */
static void check_documents(void) {
    vellumcraft_document* document = vellumcraft_document_create();
    vellumcraft_image* image = vellumcraft_create();
    vellumcraft_image* reloaded = vellumcraft_create();
    vellumcraft_save_options options = {0, 6, -1}; /* compression and depth auto */
    vellumcraft_save_options quality = {80, 0, 0};
    UINT length = 0, count = 99;
    char source[600];
    const char* path = path_in(data_folder, "tiff_pages_mixed.tif", &length);
    CHECK(document != NULL);
    /* The source path is copied out, because the output path joined below goes into the same
       buffer. */
    strcpy(source, path);
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_document_begin(NULL, "x.tif", 5, 1));
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_document_end(NULL));
    CHECK(vellumcraft_document_page_count(NULL) == 0);
    vellumcraft_document_abandon(NULL);
    /* Needs neither a writer nor an image object: the count comes from the file alone. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_document_file_page_count(source, length, &count));
    CHECK(count == 3);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_load_file(image, source, length));
    /* From here on the length belongs to the output path, which is why the calls that read the
       source measure it again with strlen. */
    path = path_in(output_folder, "c_interface_document.tif", &length);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK,
                 vellumcraft_document_begin(document, path, length, VELLUMCRAFT_DOCUMENT_FORMAT_TIFF));
    /* The refused calls that follow must add no page and must not end the document. The count of 2
       before the end is checked to show it. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_document_page_add(document, NULL, NULL));
    CHECK_STATUS(VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_OPTIONS, vellumcraft_document_page_add(document, image, &quality));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_document_page_add(document, image, &options));
    CHECK_STATUS(VELLUMCRAFT_STATUS_NO_SUCH_PAGE,
                 vellumcraft_document_pages_add_from_file(document, source, (UINT)strlen(source), 3, 1));
    /* Taking all pages from index 2 on gives just one, the last of the three. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK,
                 vellumcraft_document_pages_add_from_file(document, source, (UINT)strlen(source), 2,
                                                          VELLUMCRAFT_ALL_PAGES));
    CHECK(vellumcraft_document_page_count(document) == 2);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_document_end(document));
    /* The finished file is opened at index 1, the page that came from the source file, so both
       pages must have been written. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_load_file_page(reloaded, path, length, 1));
    vellumcraft_page_count_get(reloaded, &count);
    CHECK(count == 2);
    /* The same writer writes a PDF: the page at a quality, then every page of the file as it holds them. */
    path = path_in(output_folder, "c_interface_document.pdf", &length);
    /* The writer is used again once its first document has ended; the page count has to start
       afresh. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK,
                 vellumcraft_document_begin(document, path, length, VELLUMCRAFT_DOCUMENT_FORMAT_PDF));
    /* The two sets of options change places: the TIFF took the automatic compression and refused
       the quality, and the PDF does the reverse. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_OPTIONS, vellumcraft_document_page_add(document, image, &options));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_document_page_add(document, image, &quality));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_document_pages_add_from_file(document, source, (UINT)strlen(source),
                                                                                 0, VELLUMCRAFT_ALL_PAGES));
    /* One page from the image object and three from the file; the refused page is not counted. */
    CHECK(vellumcraft_document_page_count(document) == 4);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_document_end(document));
    {
        char head[8] = {0};
        FILE* written = fopen(path, "rb");
        CHECK(written != NULL);
        if (written) {
            /* The marker is exactly 8 bytes, as long as the buffer, so there is no terminating NUL
               and the bytes are compared with memcmp. The file is read only after the document has
               ended. */
            CHECK(fread(head, 1, sizeof head, written) == sizeof head && memcmp(head, "%PDF-1.4", 8) == 0);
            fclose(written);
        }
    }
    vellumcraft_document_destroy(document);
    vellumcraft_document_destroy(NULL);
    vellumcraft_destroy(image);
    vellumcraft_destroy(reloaded);
}

/* Whether the file holds the text anywhere in its first 256 KiB. */
static int file_holds(const char* path, const char* text) {
    /* Static because of its size, and overwritten by each call. Text beyond the buffer is not
       found, nor is text the file stores compressed. */
    static char bytes[256 * 1024];
    size_t size, i, length = strlen(text);
    FILE* file = fopen(path, "rb");
    /* A file that cannot be opened counts as not holding the text, so the caller's check fails
       without a case of its own. */
    if (!file) return 0;
    size = fread(bytes, 1, sizeof bytes, file);
    fclose(file);
    /* Written as a sum, because size - length would wrap round to a huge number for a file shorter
       than the text. The bytes are compared with memcmp, since a PDF may hold NULs at which string
       functions would stop. */
    for (i = 0; i + length <= size; ++i)
        if (memcmp(bytes + i, text, length) == 0) return 1;
    return 0;
}

/* A PDF with its settings: A4 paper and a title, a page of a file and an image object's page; and the same
   settings through the document writer. */
static void check_pdf_settings(void) {
    /* Spelled unit by unit, so that the title does not depend on how wide the compiler makes
       wchar_t. */
    static const WCHAR title[] = {'S', 'c', 'a', 'n', 0};
    vellumcraft_pdf* pdf = vellumcraft_pdf_create();
    vellumcraft_document* document = vellumcraft_document_create();
    vellumcraft_image* image = vellumcraft_create();
    /* Starts with a quality of 101, which the first begin must refuse. It is set to 0 afterwards,
       and the other settings stay as they are. */
    vellumcraft_pdf_settings settings = {101, VELLUMCRAFT_DEPTH_AUTO, VELLUMCRAFT_PAPER_A4, title, NULL};
    UINT length = 0, source_length = 0;
    char source[600];
    const char* path = path_in(data_folder, "tiff_bilevel_g4.tif", &source_length);
    /* Copied out before the output path is joined in the same buffer. Its length has a variable of
       its own, so it stays good for the calls further down. */
    strcpy(source, path);
    path = path_in(output_folder, "c_interface_settings.pdf", &length);
    CHECK(pdf != NULL);
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_pdf_begin(NULL, path, length, NULL));
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_pdf_add_page(pdf, NULL));
    CHECK(vellumcraft_pdf_page_count(NULL) == 0);
    vellumcraft_pdf_abandon(NULL);
    CHECK_STATUS(VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_OPTIONS, vellumcraft_pdf_begin(pdf, path, length, &settings));
    settings.quality = 0;
    /* The same writer begins after a refusal, so the refused call must not have left a document
       open. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_pdf_begin(pdf, path, length, &settings));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_pdf_add_file_page(pdf, source, source_length, 0));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_load_file(image, source, source_length));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_pdf_add_page(pdf, image));
    CHECK(vellumcraft_pdf_page_count(pdf) == 2);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_pdf_finish(pdf));
    /* A4 is 210 x 297 mm. In points of 1/72 inch that is 210 / 25.4 x 72 = 595.2756 and 297 / 25.4
       x 72 = 841.8898. */
    CHECK(file_holds(path, "%PDF-") && file_holds(path, "/Title") && file_holds(path, "595.2756 841.8898"));
    /* The document is already finished, so there is none open to finish again. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_pdf_finish(pdf));
    /* The document writer's PDF takes the same settings: a paper not listed is refused, A4 and the title reach
       the file. */
    path = path_in(output_folder, "c_interface_document_settings.pdf", &length);
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_document_begin_pdf(NULL, path, length, &settings));
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_document_begin_pdf_wide(document, NULL, &settings));
    /* The number 7 stands for no listed paper. It goes back to A4 before the begin that must
       succeed. */
    settings.paper = 7;
    CHECK_STATUS(VELLUMCRAFT_STATUS_UNSUPPORTED_SAVE_OPTIONS,
                 vellumcraft_document_begin_pdf(document, path, length, &settings));
    settings.paper = VELLUMCRAFT_PAPER_A4;
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_document_begin_pdf(document, path, length, &settings));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK,
                 vellumcraft_document_pages_add_from_file(document, source, source_length, 0, VELLUMCRAFT_ALL_PAGES));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_document_end(document));
    /* The title is written as hexadecimal UTF-16, high byte first, after the byte order mark FEFF:
       S is 0053, c is 0063, a is 0061 and n is 006E. */
    CHECK(file_holds(path, "/Title <FEFF005300630061006E>") && file_holds(path, "595.2756 841.8898"));
    vellumcraft_document_destroy(document);
    vellumcraft_pdf_destroy(pdf);
    vellumcraft_pdf_destroy(NULL);
    vellumcraft_destroy(image);
}

/* A path in UTF-16 names the file its ASCII form names. */
static void check_wide_paths(void) {
    static BYTE before[4096], after[4096];
    WCHAR wide[1024];
    UINT length = 0, i, pages = 0;
    const char* path;
    vellumcraft_image* image = vellumcraft_create();
    vellumcraft_image* reloaded = vellumcraft_create();
    vellumcraft_save_options options = {0, 2, 0};
    DWORD size;
    path = path_in(data_folder, "tiff_pages_mixed.tif", &length);
    /* Widening each byte is right for ASCII only. The step through unsigned char keeps a byte of
       0x80 or more from turning negative first. No NUL is added, so the calls below must go by the
       length alone. */
    for (i = 0; i < length; ++i) wide[i] = (WCHAR)(unsigned char)path[i];
    CHECK_STATUS(VELLUMCRAFT_STATUS_PATH_CONVERSION_FAILED, vellumcraft_load_file_wide(image, wide, 0));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_load_file_page_wide(image, wide, length, 2));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_load_file_wide(reloaded, wide, length));
    vellumcraft_page_count_get(reloaded, &pages);
    CHECK(pages == 3);
    path = path_in(output_folder, "c_interface_wide.tif", &length);
    for (i = 0; i < length; ++i) wide[i] = (WCHAR)(unsigned char)path[i];
    /* The first save is checked by its status only, as the second writes over its file. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK,
                 vellumcraft_save_file_wide(image, wide, length, VELLUMCRAFT_SAVE_MODE_TIFF, &options));
    /* Null options are accepted here. This is the file the comparison below reads. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK,
                 vellumcraft_save_file_wide(image, wide, length, VELLUMCRAFT_SAVE_MODE_TIFF, NULL));
    /* Loading through the narrow form of the path shows that both forms name the same file. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_load_file(reloaded, path, length));
    size = copy_rows(image, before, sizeof before);
    CHECK(copy_rows(reloaded, after, sizeof after) == size && memcmp(before, after, size) == 0);
    vellumcraft_destroy(image);
    vellumcraft_destroy(reloaded);
}

/* A load with options hands back the orientation, and turns the page upright when asked. */
static void check_load_options(void) {
    vellumcraft_image* image = vellumcraft_create();
    /* The second member asks for the upright turn; the rest start at 0. */
    vellumcraft_load_options options = {0, 1, 0, 0, 0};
    UINT length = 0, orientation = 0;
    LONG width = 0, height = 0;
    WORD bits = 0;
    const char* path = path_in(data_folder, "orientation_6.tif", &length);
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_load_file_options(image, path, length, &options, NULL));
    /* Null options make a plain load: the orientation is reported, and the page keeps the 24 x 16
       it is stored with. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_load_file_options(image, path, length, NULL, &orientation));
    CHECK(orientation == 6);
    vellumcraft_image_dimensions_get(image, &width, &height, &bits);
    CHECK(width == 24 && height == 16);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_load_file_options(image, path, length, &options, &orientation));
    vellumcraft_image_dimensions_get(image, &width, &height, &bits);
    /* Orientation 6 calls for a quarter turn, so the sides change places. */
    CHECK(width == 16 && height == 24);
    options.fit_width = 8;
    options.fit_height = 8;
    /* No bytes are no image; the orientation is 1 then. */
    CHECK(vellumcraft_load_memory_options(image, NULL, 0, &options, &orientation) != VELLUMCRAFT_STATUS_OK);
    CHECK(orientation == 1);
    vellumcraft_destroy(image);
}

/* Flips, crops and scales: the sizes they give, and the refusals. */
static void check_edits(void) {
    vellumcraft_image* image = vellumcraft_create();
    LONG width = 0, height = 0;
    WORD bits = 0;
    /* Both include their last column and row. The first is 4 - 1 + 1 = 4 wide and 2 - 1 + 1 = 2
       high; the second reaches column and row 9, beyond the page's last, 6 and 4. */
    RECT inside = {1, 1, 4, 2}, outside = {0, 0, 9, 9};
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_flip_horizontal(NULL));
    /* The object has no page yet, and a flip answers that with the same status as a turn does. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_IMAGING_FAILED, vellumcraft_flip_vertical(image));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, load_page(image, "tiff_pages_mixed.tif", 0));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_flip_horizontal(image));
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_flip_vertical(image));
    CHECK_STATUS(VELLUMCRAFT_STATUS_IMAGING_FAILED, vellumcraft_crop(image, outside));
    /* Runs on the page the refused crop has just left in place. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_crop(image, inside));
    vellumcraft_image_dimensions_get(image, &width, &height, &bits);
    CHECK(width == 4 && height == 2);
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_scale_to(image, 40, 30));
    /* The page is 40 x 30 by now. The width sets the scale, 10 / 40, and the height of 7.5 comes
       out as 8, so the proportions hold only to a whole pixel. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, vellumcraft_fit_within(image, 10, 10));
    vellumcraft_image_dimensions_get(image, &width, &height, &bits);
    CHECK(width == 10 && height == 8);
    vellumcraft_destroy(image);
}

/* Revision 2: the statuses' words, and what lay behind the last failure on this thread. */
static void check_failure_words(void) {
    vellumcraft_image* image = vellumcraft_create();
    vellumcraft_failure failure;
    UINT length = 0;
    const char* missing = path_in(data_folder, "no_such_file.png", &length);
    CHECK(strcmp(vellumcraft_status_name(VELLUMCRAFT_STATUS_TOO_MANY_PIXELS), "status_too_many_pixels") == 0);
    CHECK(strcmp(vellumcraft_status_text(VELLUMCRAFT_STATUS_IMAGING_FAILED),
                 "The file could not be opened or decoded.") == 0);
    CHECK(strcmp(vellumcraft_gdiplus_status_name(18), "GdiplusNotInitialized") == 0);
    /* Numbers below and above the known GDI+ statuses both get the word for unknown, never null,
       which strcmp could not take. */
    CHECK(strcmp(vellumcraft_gdiplus_status_name(-1), "Unknown") == 0);
    CHECK(strcmp(vellumcraft_gdiplus_status_name(22), "Unknown") == 0);

    CHECK_STATUS(VELLUMCRAFT_STATUS_IMAGING_FAILED, vellumcraft_load_file(image, missing, length));
    /* Filled with a pattern that is no valid answer, so the status checked below must have been
       written by the call. The non-zero test on the GDI+ status alone could not show that. */
    memset(&failure, 0x55, sizeof failure);
    vellumcraft_last_failure_get(&failure);
    CHECK(failure.status == VELLUMCRAFT_STATUS_IMAGING_FAILED);
    CHECK(failure.gdiplus_status != 0);
    /* A null result place is accepted and does nothing. */
    vellumcraft_last_failure_get(NULL);

    /* A null handle is a failure like any other. */
    CHECK_STATUS(VELLUMCRAFT_STATUS_NULL_POINTER, vellumcraft_IP_contrast_invert(NULL));
    vellumcraft_last_failure_get(&failure);
    /* The newer failure replaces the older one whole: the GDI+ status that was not 0 a moment ago
       must be 0 again. */
    CHECK(failure.status == VELLUMCRAFT_STATUS_NULL_POINTER && failure.gdiplus_status == 0 &&
          failure.system_error == 0);
    vellumcraft_destroy(image);
}

/* A host's rows on its own stack: more than a page of locals, which a 32-bit Visual Studio–ABI program probes
 * through __chkstk (its link line must provide it). */
static void check_rows_on_the_stack(void) {
    vellumcraft_image* image = vellumcraft_create();
    /* Has to stay a local: 16384 bytes are four pages of 4 KiB, which is what makes the compiler
       probe the stack. The static buffers of the other checks would not do so. */
    BYTE rows[16384];
    CHECK_STATUS(VELLUMCRAFT_STATUS_OK, load_page(image, "bmp_4bpp.bmp", 0));
    CHECK(copy_rows(image, rows, sizeof rows) > 0);
    vellumcraft_destroy(image);
}

int main(int argc, char** argv) {
    vellumcraft_gdiplus* gdiplus;
    /* Strictly less than the array sizes, which leaves room for the NUL that strcpy adds. Folders
       too long fall through to the usage message, as a wrong number of arguments does. */
    if (argc == 3 && strlen(argv[1]) < sizeof data_folder && strlen(argv[2]) < sizeof output_folder) {
        strcpy(data_folder, argv[1]);
        strcpy(output_folder, argv[2]);
    } else if (argc != 1) {
        printf("usage: c_interface_tests [DATA_FOLDER OUTPUT_FOLDER]\n");
        return 2;
    }
    /* These two run before GDI+ is started: the version and the answers to null handles must not
       depend on it, nor must making and destroying an object without a page. */
    check_version();
    check_null_handles();
    gdiplus = vellumcraft_gdiplus_start();
    CHECK(gdiplus != NULL);
    check_view();
    check_pages();
    check_turns();
    check_inversion_is_shared();
    check_saving();
    check_saving_with_options();
    check_memory();
    check_wide_paths();
    check_edits();
    check_load_options();
    check_DIB_exchange();
    check_drawing();
    check_documents();
    check_pdf_settings();
    check_failure_words();
    check_rows_on_the_stack();
    /* Each check has destroyed its image objects by now, so none outlives GDI+. Stopping null
       afterwards has to do nothing. */
    vellumcraft_gdiplus_stop(gdiplus);
    vellumcraft_gdiplus_stop(NULL);
    printf("%s: %d failed\n", failures ? "FAILED" : "passed", failures);
    /* The exit code is 0 when no check failed, 1 when any did, and 2, above, when the arguments
       were wrong and nothing ran. */
    return failures ? 1 : 0;
}
