/*
 * A shoebox holds its own product shoebox: copying a shoebox or setting its product clones that
 * part, so later changes to the source do not reach it. The product shoebox carries the path,
 * output name, progress object and output files.
 */
#include "nivra/shoebox.h"

#include "copies.h"
#include "plotcfg_hooks.h"

VX_Progress::~VX_Progress() = default;

// Only a poll (code 0) can report an abort; tests steer it.
int VX_Progress::status(int code) { return nivra_plotcfg::progress_aborts(code) ? 1 : 0; }

bool VX_Progress::cancelled() const { return false; }

void VX_Progress::output_failed(const char*) {}

VX_Planora_Shoebox::~VX_Planora_Shoebox() = default;

VX_Planora_Shoebox* VX_Planora_Shoebox::clone() const { return nivra_plotcfg::copy_of(*this); }

void VX_Planora_Shoebox::set_path(const char16_t* path) { m_path = path; }

void VX_Planora_Shoebox::set_output_name(const char16_t* name) { m_output_name = name; }

// Not cloned: calls made through it reach the caller's own progress object.
void VX_Planora_Shoebox::set_progress(VX_Progress* progress) { m_progress = progress; }

void VX_Planora_Shoebox::set_output_files(file_commit::File_Set* files) { m_output_files = files; }

// The base is named explicitly because a hand-written copy constructor would otherwise
// default-construct it.
VX_Shoebox::VX_Shoebox(const VX_Shoebox& other)
    : VX_Object(other), m_product(nivra_plotcfg::clone_part(other.m_product.get())) {}

VX_Shoebox::~VX_Shoebox() = default;

VX_Shoebox* VX_Shoebox::clone() const { return nivra_plotcfg::copy_of(*this); }

void VX_Shoebox::set_product_shoebox(const VX_Planora_Shoebox* product) {
  m_product = nivra_plotcfg::clone_part(product);
}
