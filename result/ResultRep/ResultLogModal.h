/*
 * Keeps one mode's number and frequency, with a second frequency part and extra values and vectors
 * that stay zero unless a constructor sets them.
 */
#pragma once

namespace kvRst {

/// One mode of an eigenvalue run.
class ResultLogModal {
 public:
  ResultLogModal() = default;
  ResultLogModal(unsigned m, double f, double fImag) : mode(m), frequency(f), frequencyImag(fImag) {}
  // Copies three doubles from each pointer, so v1 and v2 must both point to at least three values.
  // frequencyImag stays 0.0.
  ResultLogModal(unsigned m, double e1, double e2, double f, const double* v1, const double* v2)
      : mode(m), frequency(f), extraValue1(e1), extraValue2(e2) {
    for (int i = 0; i < 3; ++i) {
      extraVector1[i] = v1[i];
      extraVector2[i] = v2[i];
    }
  }

  void getModeFrequency(unsigned& m, double& f) const {
    m = mode;
    f = frequency;
  }
  void getModeFrequency(unsigned& m, double& f, double& fImag) const {
    m = mode;
    f = frequency;
    fImag = frequencyImag;
  }

  unsigned mode = 0;
  double frequency = 0.0;
  double frequencyImag = 0.0;
  double extraValue1 = 0.0;
  double extraValue2 = 0.0;
  double extraVector1[3] = {0.0, 0.0, 0.0};
  double extraVector2[3] = {0.0, 0.0, 0.0};
};

}  // namespace kvRst
