/*
 * Simulates one motorised wheel in a private, gravity-free Box2D world and copies its angle onto a
 * scene object. Awake builds pivot, wheel and joint from the settings and registers a fixed-step
 * hook, through which Step then advances that world and writes the rotation. SetMotor may come
 * before Awake, since it stores the motor that Awake reads. Angles are degrees outside and radians
 * inside Box2D.
 */
#include "platform/physics2d/WheelJoint2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

#include "platform/engine/Services.h"

namespace physics2d {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// fmod keeps the sign of its input: -450 gives -90, and the added turn makes it 270.
float Wrap360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a >= 360.0f ? 0.0f : a;  // fmod of a value just below a multiple of 360 can round up to 360
}
}  // namespace

// The world owns what the three pointers name, so dropping the Body frees them all together.
struct WheelJoint2D::Body {
  b2World world{b2Vec2(0.0f, 0.0f)};
  b2Body* pivot = nullptr;
  b2Body* wheel = nullptr;
  b2WheelJoint* joint = nullptr;
};

WheelJoint2D::WheelJoint2D() = default;
WheelJoint2D::~WheelJoint2D() = default;

void WheelJoint2D::Awake() {
  SA_ASSERT(connectedBody != nullptr, "WheelJoint2D: no wheel set in connectedBody");
  SA_ASSERT(radius > 0.0f && density > 0.0f, "WheelJoint2D: radius and density must be positive");
  body_ = std::make_unique<Body>();

  b2BodyDef pivotDef;
  pivotDef.type = b2_staticBody;
  body_->pivot = body_->world.CreateBody(&pivotDef);

  b2BodyDef wheelDef;
  wheelDef.type = b2_dynamicBody;
  // Starting from the object's present angle keeps the first Step from snapping the wheel to zero.
  wheelDef.angle = LocalZAngle(*connectedBody) * kDegToRad;
  wheelDef.angularDamping = angularDamping;
  body_->wheel = body_->world.CreateBody(&wheelDef);
  b2CircleShape circle;
  circle.m_radius = radius;
  body_->wheel->CreateFixture(&circle, density);

  b2WheelJointDef jointDef;
  jointDef.Initialize(body_->pivot, body_->wheel, body_->wheel->GetPosition(), b2Vec2(0.0f, 1.0f));
  jointDef.enableLimit = true;  // lower = upper = 0: the axle does not slide
  jointDef.lowerTranslation = 0.0f;
  jointDef.upperTranslation = 0.0f;
  jointDef.enableMotor = useMotor;
  jointDef.motorSpeed = motor_.motorSpeed * kDegToRad;
  jointDef.maxMotorTorque = motor_.maxMotorTorque;
  body_->joint = static_cast<b2WheelJoint*>(body_->world.CreateJoint(&jointDef));

  engine::AddFixedStepHook(gameObject(), [this](float dt) { Step(dt); });
}

void WheelJoint2D::OnDestroy() { body_.reset(); }

void WheelJoint2D::SetMotor(const JointMotor2D& motor) {
  SA_ASSERT(std::isfinite(motor.motorSpeed), "WheelJoint2D::SetMotor: motor speed is not a number");
  SA_ASSERT(std::isfinite(motor.maxMotorTorque) && motor.maxMotorTorque >= 0.0f,
            "WheelJoint2D::SetMotor: maximum torque must be a number of at least 0");
  motor_ = motor;
  if (!body_) return;
  body_->joint->SetMotorSpeed(motor.motorSpeed * kDegToRad);
  body_->joint->SetMaxMotorTorque(motor.maxMotorTorque);
  // Box2D does not simulate sleeping bodies, so the wheel is woken to respond to the new motor.
  body_->wheel->SetAwake(true);
}

float WheelJoint2D::jointSpeed() const { return body_ ? body_->wheel->GetAngularVelocity() * kRadToDeg : 0.0f; }

void WheelJoint2D::Step(float dt) {
  // The hook is tied to the game object, not to body_, which is empty after OnDestroy.
  if (!body_ || !connectedBody) return;
  body_->world.Step(dt, 8, 3);
  const float angle = body_->wheel->GetAngle();
  // This replaces the whole local rotation, so a tilt about x or y is lost. The body's angle may
  // exceed a full turn; the quaternion needs no wrapping.
  connectedBody->transform().SetLocalRotation(glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f)));
}

float LocalZAngle(const engine::GameObject& object) {
  const glm::quat q = object.transform().localRotation();
  // The angle of the rotated x axis in the xy plane: the z turn of a rotation about z alone.
  const glm::vec3 x = q * glm::vec3(1.0f, 0.0f, 0.0f);
  // A quarter turn clockwise moves the x axis to (0, -1); atan2 gives -90 and the wrap 270.
  return Wrap360(std::atan2(x.y, x.x) * kRadToDeg);
}

}  // namespace physics2d
