#include "game/props/generic/VisibleRange.hpp"

sky::Ref<sky::GameObject> VisibleRange::VisibleRoot;

void VisibleRange::Reflect(sky::FieldList<VisibleRange>& f) {
    f.Field("_Target", &VisibleRange::_Target).Field("m_StartName", &VisibleRange::m_StartName);
}

void VisibleRange::Start() {
    m_StartName = Go().Name();
    if (!VisibleRoot) {
        sky::GameObject* root = GetEngine().Find(kRootName);
        VisibleRoot = root ? root : GetEngine().CreateGameObject(kRootName);
    }
    if (_Target) _Target = Go().Parent(); // what the proxy was placed under (null at the root)
    Go().SetParent(VisibleRoot.Get(), true);
    started_ = true;
    auto* rd = GetComponent<sky::Renderer>();
    if (!(rd && rd->isVisible()))
        if (auto* t = _Target.Get()) t->SetActive(false);
}

void VisibleRange::OnBecameVisible() { Show(true); }
void VisibleRange::OnBecameInvisible() { Show(false); }

void VisibleRange::Show(bool seen) {
    if (auto* t = _Target.Get()) t->SetActive(seen);
    // Before the first frame the name is not remembered yet; the renderer may already report.
    if (!started_) m_StartName = Go().Name();
    Go().SetName(std::string(seen ? kSeenPrefix : kUnseenPrefix) + m_StartName);
}
