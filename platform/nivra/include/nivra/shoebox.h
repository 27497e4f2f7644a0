// The shoebox: what the host hands a plot besides the definition. Its
// product shoebox holds a path, the output name and the progress object.
#pragma once

#include "nivra/object.h"
#include "nivra/smart_pointer.h"
#include "nivra/string.h"

namespace file_commit {
class File_Set;
}

// The host's progress object. Status code 0 asks whether the user cancelled
// (non-zero: cancelled); code 2 reports that a write fell short.
class VX_Progress : public VX_Object {
 public:
  ~VX_Progress() override;
  virtual int status(int code);
  // Host side: whether the user cancelled the plot, which the host's output
  // object asks before it keeps a job. An abort that status(0) answers for
  // another reason is no cancel.
  virtual bool cancelled() const;
  // Host side: why the host's output object could not write the printer
  // data ("path: reason"), told before the write or commit reports it.
  virtual void output_failed(const char* reason);
};

class VX_Planora_Shoebox : public VX_Object {
 public:
  ~VX_Planora_Shoebox() override;
  virtual VX_Planora_Shoebox* clone() const;
  virtual void set_path(const char16_t* path);
  const VX_String& get_path() const { return m_path; }
  virtual void set_output_name(const char16_t* name);
  const VX_String& get_output_name() const { return m_output_name; }
  // Not owned: the host keeps the progress object alive for the plot.
  virtual void set_progress(VX_Progress* progress);
  VX_Progress* get_progress() const { return m_progress; }
  // Host side, not owned: where the output object leaves a finished job, for
  // the host to put under its name with the files made from it. Without
  // one, the output object puts each job under its name itself.
  virtual void set_output_files(file_commit::File_Set* files);
  file_commit::File_Set* get_output_files() const { return m_output_files; }

 private:
  VX_String m_path;
  VX_String m_output_name;
  VX_Progress* m_progress = nullptr;
  file_commit::File_Set* m_output_files = nullptr;
};

class VX_Shoebox : public VX_Object {
 public:
  VX_Shoebox() = default;
  VX_Shoebox(const VX_Shoebox& other);  // with a copy of the product shoebox
  VX_Shoebox& operator=(const VX_Shoebox&) = delete;
  ~VX_Shoebox() override;
  virtual VX_Shoebox* clone() const;
  // Keeps a copy (null empties).
  virtual void set_product_shoebox(const VX_Planora_Shoebox* product);
  VX_Smart_Pointer<VX_Planora_Shoebox> get_product_shoebox() const { return m_product; }

 private:
  VX_Smart_Pointer<VX_Planora_Shoebox> m_product;
};
