// WheelJoint2D: a 2D wheel joint on a pivot object that holds a turning wheel, with a motor. The joint and
// the wheel's body live in a small 2D physics world of their own, stepped in every physics step of the
// frame; after each step the wheel object's local rotation about z follows its body.
//
// Units: motor speed in degrees per second (positive turns the wheel counter-clockwise, so its z angle
// grows), maximum motor torque in newton metres on a wheel of `radius` metres and `density` kg/m².
// The wheel's axle is locked: the wheel turns about the pivot and does not slide along the joint's axis.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class GameObject;
}

namespace physics2d {

struct JointMotor2D {
  float motorSpeed = 0.0f;      // degrees per second
  float maxMotorTorque = 0.0f;  // newton metres; 0 lets the wheel coast freely
};

class WheelJoint2D : public engine::Component {
 public:
  WheelJoint2D();
  ~WheelJoint2D() override;

  // Scene settings, read when the joint is built (its first activation).
  engine::Ref<engine::GameObject> connectedBody;  // the wheel; required
  float radius = 1.0f;
  float density = 1.0f;
  float angularDamping = 0.0f;
  bool useMotor = true;

  // The motor as last written; the physics step drives the wheel towards its speed.
  JointMotor2D motor() const { return motor_; }
  // A NaN or negative torque is a caller's mistake.
  void SetMotor(const JointMotor2D& motor);
  // The wheel body's angular speed, degrees per second.
  float jointSpeed() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Body;
  void Step(float dt);

  JointMotor2D motor_;
  std::unique_ptr<Body> body_;
};

// The local rotation about z of `object`, in degrees from 0 up to but not including 360.
float LocalZAngle(const engine::GameObject& object);

}  // namespace physics2d
