#pragma once
// Topic pages of the VK47 guided Simple page that choose one code each: load wiring, phases and
// command type. What they show and store is VK47Topics'.
#include "TVKTopicPage.h"

class TVKRecipesVK47;

class TVK47OptionTopic : public TVKTopicPage
{
    Q_OBJECT
public:
    TVK47OptionTopic(TVKRecipesVK47 &rec, int page, QWidget *parent);
    void RefreshData() override;
    int PageNumber() const { return m_page; }

protected:
    QString HelpSection(int n) const override;
    void OptionClicked(int tag) override;

    TVKRecipesVK47 *m_vk;
    int m_page;
};

class TFormVK47SimpleLoad : public TVK47OptionTopic
{
    Q_OBJECT
public:
    explicit TFormVK47SimpleLoad(TVKRecipesVK47 &rec, QWidget *parent = nullptr);
    ~TFormVK47SimpleLoad() override;
};

class TFormVK47SimplePhases : public TVK47OptionTopic
{
    Q_OBJECT
public:
    explicit TFormVK47SimplePhases(TVKRecipesVK47 &rec, QWidget *parent = nullptr);
    ~TFormVK47SimplePhases() override;
};

class TFormVK47SimpleCommandType : public TVK47OptionTopic
{
    Q_OBJECT
public:
    explicit TFormVK47SimpleCommandType(TVKRecipesVK47 &rec, QWidget *parent = nullptr);
    ~TFormVK47SimpleCommandType() override;
};

// The docked topic page of each kind, or null.
extern TFormVK47SimpleLoad *FormVK47SimpleLoad;
extern TFormVK47SimplePhases *FormVK47SimplePhases;
extern TFormVK47SimpleCommandType *FormVK47SimpleCommandType;
