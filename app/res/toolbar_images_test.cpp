// The toolbar images: a picture of its own for every command on the
// program's toolbars, and each toolbar's bitmap in the order of its buttons.
#include "app/res/toolbar_images.h"
#include "app/res/program_resources.h"

#include <afx/toolbar_resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace {

// The cast comes before the multiplication, so the product is a size_t and compares with
// pixels.size() without mixing signs.
constexpr std::size_t kImagePixels = static_cast<std::size_t>(kToolbarImageSize) * kToolbarImageSize;

TEST(ToolbarImages, EveryCommandOnTheToolbarsHasAPictureOfItsOwn) {
  // Keyed by command, so a button that sits on several toolbars is drawn and compared once.
  std::map<UINT, std::vector<std::uint32_t>> images;
  for (UINT toolbar : {IDR_MAINFRAME, IDR_TOOLBAR_NO_PANEL, IDR_TOOLBAR_OVERRIDE}) {
    for (UINT id : ToolbarButtons(toolbar))
      if (id != 0) images[id] = ToolbarImage(id);
  }
  for (const auto& [id, pixels] : images) {
    ASSERT_EQ(pixels.size(), kImagePixels) << id;
    // Ink is each pixel that differs from the face grey. The two bounds below reject a nearly
    // empty image as well as one that leaves not a single face pixel.
    const auto ink =
        std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != kToolbarImageFace; });
    EXPECT_GT(ink, 150) << id << " draws hardly anything";
    EXPECT_LT(ink, static_cast<long>(kImagePixels)) << id << " leaves no face around its picture";
    for (const auto& [other, other_pixels] : images)
      EXPECT_TRUE(other == id || other_pixels != pixels) << id << " looks like " << other;
  }
}

TEST(ToolbarImages, EachToolbarsBitmapHoldsItsButtonsImagesInOrder) {
  // The lookups below find a toolbar only among registered resources, so this comes first.
  RegisterProgramResources();
  for (UINT toolbar : {IDR_MAINFRAME, IDR_TOOLBAR_NO_PANEL, IDR_TOOLBAR_OVERRIDE}) {
    SCOPED_TRACE(toolbar);
    const AFX_TOOLBAR_RESOURCE* resource = AfxFindToolBarResource(toolbar);
    ASSERT_NE(resource, nullptr);
    ASSERT_NE(resource->bitmap, nullptr);
    std::vector<UINT> commands;
    for (UINT id : ToolbarButtons(toolbar))
      if (id != 0) commands.push_back(id);
    ASSERT_EQ(resource->bitmap_images, static_cast<int>(commands.size()))
        << "one image per button, none per separator";
    // One row of the bitmap runs through all images. With 3 buttons it is 3 * kToolbarImageSize
    // pixels long, and row y of image 2 starts at y * stride + 2 * kToolbarImageSize.
    const std::size_t stride = commands.size() * kToolbarImageSize;
    for (std::size_t n = 0; n < commands.size(); ++n) {
      const std::vector<std::uint32_t> expected = ToolbarImage(commands[n]);
      // Cuts image n out of the strip row by row, so that it can be compared whole with the
      // separately drawn one.
      std::vector<std::uint32_t> found;
      for (int y = 0; y < kToolbarImageSize; ++y) {
        const std::uint32_t* row = resource->bitmap + y * stride + n * kToolbarImageSize;
        found.insert(found.end(), row, row + kToolbarImageSize);
      }
      EXPECT_EQ(found, expected) << "image " << n << " for command " << commands[n];
    }
  }
}

}  // namespace
