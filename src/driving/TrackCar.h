// TrackCar: what every car of a train on the track shares, whichever train drives it. A car is carried by
// three followers (body and two axles); it finds its train above it, puts the followers on the train's
// spline, takes a junction when the reached control point says so, and keeps its axles at their spacing
// after every frame. The player's cars and the other trains' cars differ only in the train and follower
// classes, so they are this template with different arguments.
//
// Train must provide: splines::Spline* trackSpline() const, float followerSpeedSetting() const, and the
// geometry fields AxisDistance and Limit. Follower must derive from splines::SplineFollower.
#pragma once

#include <cmath>
#include <vector>

#include "driving/MDJunctionControl.h"
#include "platform/engine/Services.h"
#include "platform/splines/Spline.h"
#include "platform/splines/SplineFollower.h"

template <class Train, class Follower>
class TrackCar : public engine::Component {
 public:
  engine::Ref<Follower> Waggon;     // carries the car body; its position is the car's position
  engine::Ref<Follower> FrontAxis;
  engine::Ref<Follower> BackAxis;

  // The car's position along the track in world units: the body follower's absolute position.
  double Position() const { return Waggon->position(); }
  // Moves the body to `v` and the axles to half the axle distance in front of and behind it.
  void SetPosition(double v) {
    if (v == Waggon->position()) return;
    const double half = mTrain ? mTrain->AxisDistance / 2.0 : 0.0;
    // A follower that is not playing takes these as its initial position.
    Waggon->SetPosition(v);
    FrontAxis->SetPosition(v + half);
    BackAxis->SetPosition(v - half);
  }

  // Junctions: a reached control point whose junction metadata is set sends the follower onto the first
  // other point of the point's connection.
  void OnControlPointReached(splines::FollowerEvent& e) {
    auto* junction = e.controlPoint->template GetMetadata<MDJunctionControl>();
    if (!junction || !junction->UseJunction) return;
    const auto others = e.controlPoint->ConnectedPoints();
    if (others.empty()) return;
    e.Follow(*others.front(), splines::Heading::Auto);
    e.follower.SetSpline(e.spline);
    e.follower.SetRelativePosition(e.position);
  }

  // Axle spacing, after all frame updates.
  void LateUpdate() override {
    const Train* train = mTrain.get();
    Follower *front = FrontAxis.get(), *back = BackAxis.get(), *body = Waggon.get();
    if (!train || !front || !back || !body) return;
    const auto fw = front->where(), bw = back->where();
    if (fw.spline != bw.spline || !(fw.fraction > bw.fraction)) return;
    const double c = body->position(), f = fw.distance, b = bw.distance;
    const double axis = train->AxisDistance;
    if (std::abs(std::abs(f - b) - axis) >= train->Limit) {
      front->Warp(-(f - c - axis / 2));
      back->Warp(c - b - axis / 2);
    }
  }

  // A set-up again with the same train and followers: what SetUpFollowers would leave behind, without
  // looking the train up or re-adding handlers. For a train that re-runs its set-up every step.
  bool SetUpStillHolds() const {
    if (!mTrain || !mTrain->trackSpline()) return false;
    return Waggon.get() == setUp_[0].get() && FrontAxis.get() == setUp_[1].get() && BackAxis.get() == setUp_[2].get();
  }
  void RepeatSetUp(float speedSetting) {
    splines::Spline* track = mTrain->trackSpline();
    for (Follower* f : {Waggon.get(), FrontAxis.get(), BackAxis.get()}) {
      if (!f) continue;
      KeepOnTrack(*f, *track, true);
      f->SetSpeed(speedSetting);
    }
  }

 protected:
  // Finds the train and puts every follower on its spline with `speedSetting` (which only decides
  // whether and which way it moves) and the car's handlers. A car without a train keeps its followers.
  void SetUpFollowers(float speedSetting) {
    mTrain = this->template GetComponentInParent<Train>();
    if (!mTrain || !mTrain->trackSpline()) return;
    Follower* const followers[3] = {Waggon.get(), FrontAxis.get(), BackAxis.get()};
    for (int i = 0; i < 3; ++i) {
      Follower* f = followers[i];
      if (!f) continue;
      KeepOnTrack(*f, *mTrain->trackSpline(), setUp_[i].get() == f);
      f->SetSpeed(speedSetting);
      f->onControlPointReached.template AddListener<&TrackCar::OnControlPointReached>(*this);
      f->onEndReached.AddListener(*this, &splines::SplineFollower::FollowUp);
      setUp_[i] = f;
    }
  }
  // The same, with the speed setting the train hands its followers.
  void FindTrainAndSetUp() {
    Train* train = this->template GetComponentInParent<Train>();
    SetUpFollowers(train ? train->followerSpeedSetting() : 0.0f);
  }

  engine::Ref<Train> mTrain;

 private:
  // A follower this car has set up before and that has since driven onto track reached from the train's
  // spline (a junction, a follow-up) stays where it is; otherwise it goes onto the train's spline,
  // keeping its distance.
  static void KeepOnTrack(Follower& f, splines::Spline& track, bool setUpBefore) {
    splines::Spline* on = f.spline();
    if (on == &track) return;
    if (setUpBefore && on && track.Reaches(*on)) return;
    f.SetSpline(&track);
  }

  engine::Ref<Follower> setUp_[3];  // the followers of the last set-up
};

// Car spacing of a train, after all frame updates: one pass front to back pulls every car to `carSize` +
// `carGap` behind the one before it, using the already corrected position of that one.
template <class Car>
void KeepCarSpacing(const std::vector<engine::Ref<Car>>& cars, float carSize, float carGap, float limit) {
  for (std::size_t i = 0; i + 1 < cars.size(); ++i) {
    Car& ahead = *cars[i];
    Car& behind = *cars[i + 1];
    const double d = ahead.Position() - behind.Position() - carSize - carGap;
    if (std::abs(d) >= limit) behind.SetPosition(behind.Position() + d);
  }
}

// Whether the consist has both ends on one spline with the front ahead of the back.
template <class Car>
bool EndsOnOneSpline(const std::vector<engine::Ref<Car>>& cars) {
  if (cars.size() < 2) return false;
  const auto* front = cars.front()->FrontAxis.get();
  const auto* back = cars.back()->BackAxis.get();
  if (!front || !back) return false;
  const auto fw = front->where(), bw = back->where();
  return fw.spline == bw.spline && fw.fraction > bw.fraction;
}
