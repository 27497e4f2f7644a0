// Test interface of the imaging library: failing its creations, and
// watching its objects, its memory and the faults of its callers.
#pragma once

namespace brix_test {

// The next `new (std::nothrow)` of a data model (palette models included)
// gives null.
void fail_next_data_model_allocation();
// The next `new (std::nothrow)` of an image gives null.
void fail_next_image_allocation();
// The next image constructed has no image data: isValid() is false.
void make_next_image_invalid();
// The next createContext gives null.
void fail_next_context();
// The next createRowReader gives null.
void fail_next_row_reader();
// The next tile that a write needs cannot be allocated.
void fail_next_tile_allocation();
// The next DataBuffer cannot be allocated (std::bad_alloc).
void fail_next_data_buffer();

// Objects constructed and not yet destroyed.
long live_data_models();
long live_images();
long live_contexts();
long live_row_readers();
// Tiles allocated in all images and not yet dropped, and their bytes.
long live_tiles();
long long live_tile_bytes();

// Accesses outside an image or in a pixel form it does not have, buffers
// too short, readers read past their last row, and images deleted before
// their contexts or readers, since the last reset.
long caller_faults();

// Cancels pending failures and forgets the counted faults.
void reset();

}  // namespace brix_test
